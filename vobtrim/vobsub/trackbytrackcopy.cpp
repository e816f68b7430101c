#include "vobsub/trackbytrackcopy.h"

#include "output/platformfile.h"
#include "vobsub/blocksizes.h"
#include "vobsub/indexrecords.h"
#include "vobsub/readwindow.h"
#include "vobsub/subtitlewalk.h"

#include <QFileDevice>

namespace {

// Output bytes gathered by where they go: each block holds bytes for one
// stretch of the output and is written there once it is full. Bytes that
// continue a block's stretch join it; others start a new block, and the
// block written to longest ago goes out when too many are open. A file's
// blocks start on their way to disk as they are written, so that the sync at
// the end finds little left and the disk works while the copy goes on.
class PlacedWriter
{
public:
    explicit PlacedWriter(QIODevice &output)
        : output(output)
        , file(qobject_cast<QFileDevice *>(&output))
    {
    }

    bool write(qint64 at, const char *data, qint64 size)
    {
        int found = -1;
        for (int i = 0; i < blocks.size(); ++i) {
            if (blocks.at(i).start + blocks.at(i).bytes.size() == at) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            if (blocks.size() == maxOpenOutputBlocks) {
                if (!writeOut(blocks.first()))
                    return false;
                blocks.removeFirst();
            }
            blocks.append(Block{at, QByteArray()});
            blocks.last().bytes.reserve(copyBlockSize);
            found = blocks.size() - 1;
        } else if (found != blocks.size() - 1) {
            blocks.move(found, blocks.size() - 1);
            found = blocks.size() - 1;
        }
        Block &block = blocks[found];
        block.bytes.append(data, int(size));
        if (block.bytes.size() < copyBlockSize)
            return true;
        const bool written = writeOut(block);
        block.start += block.bytes.size();
        block.bytes.truncate(0);
        return written;
    }

    bool finish()
    {
        for (const Block &block : qAsConst(blocks)) {
            if (!writeOut(block))
                return false;
        }
        blocks.clear();
        return true;
    }

private:
    struct Block
    {
        qint64 start = 0;
        QByteArray bytes;
    };

    bool writeOut(const Block &block)
    {
        if (block.bytes.isEmpty())
            return true;
        if (!output.seek(block.start) || output.write(block.bytes) != block.bytes.size())
            return false;
        if (file)
            startWriteBack(*file, block.start, block.bytes.size());
        return true;
    }

    QIODevice &output;
    QFileDevice *file;
    QVector<Block> blocks;
};

// Where a read from begin (inside runs[first]) ends so that it covers the
// runs from first on that follow with gaps of at most maxReadGap, and at most
// size bytes in all.
qint64 stretchOf(const QVector<PackRun> &runs, int first, qint64 begin, int size)
{
    const qint64 limit = begin + size;
    qint64 end = qMin(runs.at(first).end, limit);
    for (int i = first + 1; i < runs.size() && end < limit; ++i) {
        const PackRun &run = runs.at(i);
        if (run.begin - end > maxReadGap)
            break;
        end = qMin(qMax(end, run.end), limit);
    }
    return end;
}

} // namespace

ByteCopyResult copySubtitleRuns(QIODevice &input, QIODevice &output, const IndexRecords &records,
                            const QVector<PackRun> &runs)
{
    // Where each kept subtitle's copy begins, and how much of it is written.
    QVector<qint64> places(records.subtitleCount, -1);
    for (const EntryRecord &record : records.entries) {
        if (record.kept && record.subtitle >= 0 && places.at(record.subtitle) < 0)
            places[record.subtitle] = record.newPosition;
    }
    QVector<qint64> written(records.subtitleCount, 0);
    ReadWindow window(input, copyBlockSize);
    PlacedWriter writer(output);
    for (int i = 0; i < runs.size(); ++i) {
        const PackRun &run = runs.at(i);
        qint64 at = places.at(run.subtitle) + written.at(run.subtitle);
        written[run.subtitle] += run.end - run.begin;
        for (qint64 begin = run.begin; begin < run.end;) {
            if (window.heldFrom(begin) == 0) {
                // A read covers the runs from here on that lie close together,
                // up to a block: not the dropped stretches between them.
                const qint64 readEnd = stretchOf(runs, i, begin, window.blockSize());
                if (!window.loadOnly(begin, int(readEnd - begin)))
                    return ByteCopyResult::ReadFailed;
            }
            const int length = int(qMin<qint64>(run.end - begin, window.heldFrom(begin)));
            if (!writer.write(at, window.data(begin), length))
                return ByteCopyResult::WriteFailed;
            begin += length;
            at += length;
        }
    }
    return writer.finish() ? ByteCopyResult::Copied : ByteCopyResult::WriteFailed;
}
