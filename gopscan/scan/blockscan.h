// The reading loop of the counters: one block at a time into the search buffer, then the
// counter's own examination of the unconsumed bytes.
#pragma once

#include "report/progressline.h"
#include "scan/searchbuffer.h"

#include <QIODevice>

#include <limits>
#include <type_traits>

struct ScanScheme
{
    int readBlock;
    int smallestSearched;  // a search buffer shorter than this right after a read ends the scan
    qint64 bufferCap = std::numeric_limits<qint64>::max(); // more unconsumed bytes end the scan
    // Start codes from 01 up to below this are slices, which the scan passes over unexamined
    // (MPEG-2's, below B0); only the others tell whether a file's start codes are sparse enough
    // to be read on two threads.
    int slicesBelow = 1;
};

// The line the scan prints when its buffer cap is exceeded: it names 20MB whatever the cap is.
constexpr char bufferCapLine[] = "Read 20MB and found no frame!";

enum class ScanEnd { Completed, ReadFailed, BufferCapExceeded };

// Reads the input to its end, printing one progress line per read block and calling
// `walk(context, buffer)` after it on the block's bytes: on a whole block, or on each piece of
// a file's block as it arrives where the block cannot reach the cap, which prints the same lines.
// Prints the buffer cap message itself; a read failure is left to the caller to report.
ScanEnd scanInBlocks(QIODevice &input, const ScanScheme &scheme, ProgressLine &progress,
                     void (*walk)(void *context, SearchBuffer &buffer), void *context);

// The same with `walk(buffer)` of any callable.
template <typename Walk>
ScanEnd scanInBlocks(QIODevice &input, const ScanScheme &scheme, ProgressLine &progress,
                     Walk &&walk)
{
    using Callable = std::remove_reference_t<Walk>;
    return scanInBlocks(
        input, scheme, progress,
        [](void *context, SearchBuffer &buffer) { (*static_cast<Callable *>(context))(buffer); },
        const_cast<void *>(static_cast<const void *>(&walk)));
}
