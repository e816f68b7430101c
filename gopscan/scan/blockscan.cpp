#include "scan/blockscan.h"

#include "consolelines.h"
#include "report/framecount.h"
#include "scan/piecereader.h"

#include <algorithm>

namespace {

// A file's read block is read in pieces of this size, each scanned while it is still in the
// processor's cache; copying a whole block first would push it out before the scan.
constexpr int cachedPiece = 262144;

} // namespace

ScanEnd scanInBlocks(QIODevice &input, const ScanScheme &scheme, ProgressLine &progress,
                     void (*walk)(void *context, SearchBuffer &buffer), void *context)
{
    // A pipe hands over whatever it holds, so it is read a whole block at a time.
    const int piece = input.isSequential() ? scheme.readBlock
                                           : std::min(cachedPiece, scheme.readBlock);
    PieceReader reader(input, piece, scheme.slicesBelow);
    SearchBuffer buffer(scheme.readBlock);
    for (;;) {
        // The cap and the short-buffer rule are measured when the whole block is in. Scanning a
        // block before that is safe only where the block cannot take the unconsumed bytes over
        // the cap; then only the first piece is needed to tell, since a full piece is longer
        // than the smallest searched buffer.
        const bool byPieces = piece < scheme.readBlock
                              && buffer.unconsumedBytes() + scheme.readBlock <= scheme.bufferCap;
        int asked = byPieces ? piece : scheme.readBlock;
        switch (reader.append(buffer, asked)) {
        case BlockRead::Failed:
            return ScanEnd::ReadFailed;
        case BlockRead::EndOfInput:
            return ScanEnd::Completed;
        case BlockRead::Appended:
            break;
        }
        if (buffer.unconsumedBytes() > scheme.bufferCap) {
            printLine(QByteArray(bufferCapLine));
            return ScanEnd::BufferCapExceeded;
        }
        if (buffer.unconsumedBytes() < scheme.smallestSearched)
            return ScanEnd::Completed;
        progress.print();
        walk(context, buffer);
        // The rest of the block. A short piece ends it, as a short read ends a block; a failed
        // read ends it too, and the next block's read tells the failure.
        int blockRead = buffer.lastRead();
        while (buffer.lastRead() == asked && blockRead < scheme.readBlock) {
            asked = std::min(piece, scheme.readBlock - blockRead);
            if (reader.append(buffer, asked) != BlockRead::Appended)
                break;
            blockRead += buffer.lastRead();
            walk(context, buffer);
        }
    }
}
