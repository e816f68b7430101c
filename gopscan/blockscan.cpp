#include "blockscan.h"

#include "console.h"

ScanEnd scanInBlocks(QIODevice &input, const ScanScheme &scheme, ProgressLine &progress,
                     const std::function<void(SearchBuffer &)> &examine)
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
        if (buffer.unconsumedBytes() > scheme.bufferCap) {
            // The text names 20MB whatever the cap is; callers look for it as it stands.
            printLine(QByteArrayLiteral("Read 20MB and found no frame!"));
            return ScanEnd::BufferCapExceeded;
        }
        if (buffer.unconsumedBytes() < scheme.smallestSearched)
            return ScanEnd::Completed;
        progress.print();
        examine(buffer);
    }
}
