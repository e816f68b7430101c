#include "vobsub/subtitlecopy.h"

#include "vobsub/indexentry.h"
#include "vobsub/indexfields.h"
#include "vobsub/subtitlegather.h"

#include <QIODevice>

namespace {

constexpr int writeBlockSize = 1 << 20;

// Gathers small writes into blocks before they reach the target, which
// writes unbuffered: one pack at a time would be one system call each.
class BlockWriter : public QIODevice
{
public:
    explicit BlockWriter(QIODevice &target)
        : target(target)
    {
        pending.reserve(writeBlockSize);
        open(QIODevice::WriteOnly);
    }

    bool flushPending()
    {
        const bool written = pending.isEmpty() || target.write(pending) == pending.size();
        pending.truncate(0);
        return written;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        pending.append(data, int(size));
        if (pending.size() >= writeBlockSize && !flushPending())
            return -1;
        return size;
    }

private:
    QIODevice &target;
    QByteArray pending;
};

} // namespace

bool collectSubtitles(QIODevice &input, QIODevice &output, const QStringList &lines)
{
    BlockWriter writer(output);
    PackWalk walk(input);
    for (const QString &line : lines) {
        if (!readIndexEntry(line).isEntry)
            continue;
        const GatheredSubtitle subtitle = copySubtitle(walk, positionOf(line), writer);
        if (subtitle.fault != GatheredSubtitle::None || subtitle.size != sizeOf(line))
            return false;
    }
    return writer.flushPending();
}
