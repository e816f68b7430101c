/*
 * Copies the kept entries' bytes from the input .sub to the output in entry order. Entries whose
 * ranges touch are merged into one range, and each range streams through a single buffer of
 * copyBlockSize bytes.
 */
#include "vobsub/onetrackcopy.h"

#include "output/platformfile.h"
#include "vobsub/blocksizes.h"
#include "vobsub/indexrecords.h"

#include <QByteArray>
#include <QFileDevice>

namespace {

struct ByteRange
{
    qint64 begin = 0;
    qint64 end = 0;

    bool isEmpty() const { return begin >= end; }
};

ByteCopyResult copyRange(QIODevice &input, QIODevice &output, const ByteRange &range, QByteArray &buffer)
{
    if (range.isEmpty())
        return ByteCopyResult::Copied;
    // The input only seeks when it isn't already at the range, so ranges read in input order
    // seldom seek.
    if (input.pos() != range.begin && !input.seek(range.begin))
        return ByteCopyResult::ReadFailed;
    for (qint64 left = range.end - range.begin; left > 0;) {
        const qint64 got = input.read(buffer.data(), qMin<qint64>(left, buffer.size()));
        // A read of 0 means the input ended before the range did, which is reported as ReadFailed.
        if (got <= 0)
            return ByteCopyResult::ReadFailed;
        if (output.write(buffer.constData(), got) != got)
            return ByteCopyResult::WriteFailed;
        // On its way to disk now, so that the sync at the end waits for less.
        if (auto *file = qobject_cast<QFileDevice *>(&output))
            startWriteBack(*file, file->pos() - got, got);
        left -= got;
    }
    return ByteCopyResult::Copied;
}

} // namespace

ByteCopyResult copyKeptRanges(QIODevice &input, QIODevice &output, const IndexRecords &records)
{
    QByteArray buffer(copyBlockSize, Qt::Uninitialized);
    // Entries that follow each other in the input are copied as one range.
    ByteRange pending;
    for (const EntryRecord &record : records.entries) {
        const ByteRange range{record.entry.position, record.entry.position + record.size};
        if (!record.kept || range.isEmpty())
            continue;
        // Example: [0,100) and [100,250) merge into [0,250); a next range at 300 first flushes
        // [0,250). Entries that are dropped or empty are skipped without ending a run.
        if (!pending.isEmpty() && range.begin == pending.end) {
            pending.end = range.end;
            continue;
        }
        const ByteCopyResult result = copyRange(input, output, pending, buffer);
        if (result != ByteCopyResult::Copied)
            return result;
        pending = range;
    }
    // When no entry was kept, pending stays empty and the result is Copied with nothing written.
    return copyRange(input, output, pending, buffer);
}
