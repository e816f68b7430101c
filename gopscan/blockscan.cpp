#include "blockscan.h"

#include "console.h"
#include "readahead.h"

namespace {

// The checks of a block that has just been appended: the cap, then the short-buffer rule.
// Returns whether the scan goes on; `end` says how it ended otherwise.
bool blockMayBeSearched(const SearchBuffer &buffer, const ScanScheme &scheme, ScanEnd &end)
{
    if (buffer.unconsumedBytes() > scheme.bufferCap) {
        // The text names 20MB whatever the cap is; callers look for it as it stands.
        printLine(QByteArrayLiteral("Read 20MB and found no frame!"));
        end = ScanEnd::BufferCapExceeded;
        return false;
    }
    if (buffer.unconsumedBytes() < scheme.smallestSearched) {
        end = ScanEnd::Completed;
        return false;
    }
    return true;
}

ScanEnd scanWithReadAhead(QIODevice &input, const ScanScheme &scheme, ProgressLine &progress,
                          void (*examine)(void *context, SearchBuffer &buffer), void *context)
{
    SearchBuffer buffer(scheme.readBlock);
    ReadAhead reader(input);
    reader.start(buffer.nextBlockSpace(), scheme.readBlock);
    for (;;) {
        int read = 0;
        switch (reader.finish(read)) {
        case BlockRead::Failed:
            return ScanEnd::ReadFailed;
        case BlockRead::EndOfInput:
            return ScanEnd::Completed;
        case BlockRead::Appended:
            break;
        }
        buffer.adoptBlock(read);
        // The next block is read while this one is searched.
        reader.start(buffer.nextBlockSpace(), scheme.readBlock);
        ScanEnd end;
        if (!blockMayBeSearched(buffer, scheme, end))
            return end;
        progress.print();
        examine(context, buffer);
    }
}

// A pipe: each block read whole, then searched.
ScanEnd scanInTurns(QIODevice &input, const ScanScheme &scheme, ProgressLine &progress,
                    void (*examine)(void *context, SearchBuffer &buffer), void *context)
{
    SearchBuffer buffer(scheme.readBlock);
    for (;;) {
        switch (buffer.appendBlock(input)) {
        case BlockRead::Failed:
            return ScanEnd::ReadFailed;
        case BlockRead::EndOfInput:
            return ScanEnd::Completed;
        case BlockRead::Appended:
            break;
        }
        ScanEnd end;
        if (!blockMayBeSearched(buffer, scheme, end))
            return end;
        progress.print();
        examine(context, buffer);
    }
}

} // namespace

ScanEnd scanInBlocks(QIODevice &input, const ScanScheme &scheme, ProgressLine &progress,
                     void (*examine)(void *context, SearchBuffer &buffer), void *context)
{
    if (input.isSequential())
        return scanInTurns(input, scheme, progress, examine, context);
    return scanWithReadAhead(input, scheme, progress, examine, context);
}
