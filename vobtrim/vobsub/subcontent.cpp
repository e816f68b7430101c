/*
 * Copies each index entry's byte range from input to output, in line order, to build the cut .sub.
 * Every entry line is clipped against the input size by clippedRange. Ranges that directly
 * continue the previous one are merged into a pending range. copyRange then streams each finished
 * range through one reused 1 MiB buffer, so memory does not grow with the range sizes.
 */
#include "vobsub/subcontent.h"

#include "vobsub/indexfields.h"

#include <QByteArray>
#include <QIODevice>

namespace {

constexpr int copyBlockSize = 1 << 20;

struct ByteRange
{
    qint64 begin = 0;
    qint64 end = 0;

    bool isEmpty() const { return begin >= end; }
};

// The bytes QByteArray::mid(position, size) would take from total bytes.
ByteRange clippedRange(qint64 total, qint64 position, qint64 size)
{
    ByteRange range;
    if (position > total)
        return range;
    if (position < 0) {
        // A negative position keeps begin at 0. For total 100, position -10 and size 30, end is
        // 20.
        range.end = (size < 0 || size + position >= total) ? total : qMax<qint64>(size + position, 0);
        return range;
    }
    range.begin = position;
    // A size that runs past the end is cut there. For total 100, position 90 and size 20, the
    // range is [90, 100).
    range.end = (size < 0 || size > total - position) ? total : position + size;
    return range;
}

bool copyRange(QIODevice &input, QIODevice &output, const ByteRange &range, QByteArray &buffer)
{
    if (range.isEmpty())
        return true;
    if (!input.seek(range.begin))
        return false;
    for (qint64 left = range.end - range.begin; left > 0;) {
        const qint64 got = input.read(buffer.data(), qMin<qint64>(left, buffer.size()));
        // A short or zero read before the range is done returns false, and so does a partial
        // write. This covers input that ends earlier than its size said.
        if (got <= 0 || output.write(buffer.constData(), got) != got)
            return false;
        left -= got;
    }
    return true;
}

} // namespace

bool collectSubContent(QIODevice &input, QIODevice &output, const QStringList &lines)
{
    const qint64 inputSize = input.size();
    QByteArray buffer(copyBlockSize, Qt::Uninitialized);
    // Entries that follow each other in the input are copied as one range.
    ByteRange pending;
    for (const QString &line : lines) {
        if (!readIndexEntry(line).isEntry)
            continue;
        const ByteRange range = clippedRange(inputSize, positionOf(line), sizeOf(line));
        if (range.isEmpty())
            continue;
        // For example, entries at [0,100) and [100,250) become one range [0,250), copied with a
        // single seek.
        if (!pending.isEmpty() && range.begin == pending.end) {
            pending.end = range.end;
            continue;
        }
        // On the first entry pending is empty, so this copies nothing and returns true.
        if (!copyRange(input, output, pending, buffer))
            return false;
        pending = range;
    }
    // Flushes the last range. With no usable entries it writes nothing and still returns true.
    return copyRange(input, output, pending, buffer);
}
