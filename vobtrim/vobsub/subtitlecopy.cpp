#include "vobsub/subtitlecopy.h"

#include "vobsub/blocksizes.h"
#include "vobsub/indexrecords.h"
#include "vobsub/readwindow.h"
#include "vobsub/subtitlewalk.h"

#include <QIODevice>

namespace {

// Output bytes gathered by where they go: each block holds bytes for one
// stretch of the output and is written there once it is full. Bytes that
// continue a block's stretch join it; others start a new block, and the
// block written to longest ago goes out when too many are open.
class PlacedWriter
{
public:
    explicit PlacedWriter(QIODevice &output)
        : output(output)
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
        return output.seek(block.start) && output.write(block.bytes) == block.bytes.size();
    }

    QIODevice &output;
    QVector<Block> blocks;
};

} // namespace

CopyResult copySubtitleRuns(QIODevice &input, QIODevice &output, const IndexRecords &records,
                            const QVector<PackRun> &runs)
{
    // Where each kept subtitle's copy begins, and how much of it is written.
    QVector<qint64> places(records.copies, -1);
    for (const EntryRecord &record : records.entries) {
        if (record.kept && record.copy >= 0 && places.at(record.copy) < 0)
            places[record.copy] = record.newPosition;
    }
    QVector<qint64> written(records.copies, 0);
    ReadWindow window(input, copyBlockSize);
    PlacedWriter writer(output);
    for (const PackRun &run : runs) {
        qint64 at = places.at(run.copy) + written.at(run.copy);
        written[run.copy] += run.end - run.begin;
        for (qint64 begin = run.begin; begin < run.end;) {
            const qint64 held = window.heldFrom(begin);
            const int length = int(qMin<qint64>(run.end - begin, held > 0 ? held : window.blockSize()));
            if (!window.load(begin, length))
                return CopyResult::ReadFailed;
            if (!writer.write(at, window.data(begin), length))
                return CopyResult::WriteFailed;
            begin += length;
            at += length;
        }
    }
    return writer.finish() ? CopyResult::Copied : CopyResult::WriteFailed;
}
