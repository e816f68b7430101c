// The walk of a counter over the start codes in its search buffer.
#pragma once

#include "searchbuffer.h"
#include "startcodesearch.h"

#include <algorithm>

// Calls `examine(position)` for each start code in the buffer, in order, whose first
// `examinedLength` bytes have been read; it returns the index the next search starts at, and
// everything before that index is consumed. A start code that is not yet examinable, or that
// the end of the block cuts, is searched again once the next block has been appended.
template <typename Examine>
void examineStartCodes(SearchBuffer &buffer, const StartCodePattern &pattern, int examinedLength,
                       Examine examine)
{
    const uchar *data = buffer.data();
    const int end = buffer.end();
    int from = buffer.searchFrom();
    for (;;) {
        const int position = findStartCode(data, from, end, pattern);
        if (position < 0) {
            // Only the last length - 1 bytes can hold the front of a start code; nothing more
            // is kept, however long the stretch without one.
            buffer.resumeSearchAt(std::max(from, end - (pattern.length - 1)));
            return;
        }
        if (position + examinedLength > end) {
            buffer.resumeSearchAt(position);
            return;
        }
        from = examine(position);
        buffer.consumeTo(from);
    }
}
