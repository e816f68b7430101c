// The reading loop of the counters: one block at a time into the search buffer, then the
// counter's own examination of the unconsumed bytes.
#pragma once

#include "progressline.h"
#include "searchbuffer.h"

#include <QIODevice>

#include <functional>
#include <limits>

struct ScanScheme
{
    int readBlock;
    int smallestSearched;  // a search buffer shorter than this right after a read ends the scan
    qint64 bufferCap = std::numeric_limits<qint64>::max(); // more unconsumed bytes end the scan
};

enum class ScanEnd { Completed, ReadFailed, BufferCapExceeded };

// Reads the input to its end, printing one progress line per read block and calling `examine`
// after it on the block's bytes: on a whole block, or on each piece of a file's block as it
// arrives where the block cannot reach the cap, which prints the same lines. Prints the buffer cap
// message itself; a read failure is left to the caller to report.
ScanEnd scanInBlocks(QIODevice &input, const ScanScheme &scheme, ProgressLine &progress,
                     const std::function<void(SearchBuffer &)> &examine);
