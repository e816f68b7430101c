// The walk of a frame count over the start codes in its search buffer.
#pragma once

#include "scan/searchbuffer.h"
#include "scan/startcodesearch.h"

#include <algorithm>

// Calls `takeUnit(position)` for each start code in the buffer, in order, whose first
// `examinedLength` bytes have been read; it returns the index the next search starts at, and
// everything before that index is consumed. A start code that is not yet examinable, or that
// the end of the block cuts, is searched again once the next block has been appended.
template <typename TakeUnit>
void walkStartCodes(SearchBuffer &buffer, const StartCodePattern &pattern, int examinedLength,
                    TakeUnit takeUnit)
{
    // Start codes are found many at a time, so the search runs on instead of starting over
    // after each one; those inside a unit already examined are passed over.
    constexpr int batch = 64;
    int found[batch];
    const int end = buffer.end();
    int from = buffer.searchFrom();
    int searchedFrom = from;
    bool consumed = false;
    for (;;) {
        const int count = buffer.findStartCodes(searchedFrom, end, pattern, found, batch);
        for (int i = 0; i < count; ++i) {
            const int position = found[i];
            if (position < from)
                continue;
            if (position + examinedLength > end) {
                if (consumed)
                    buffer.consumeTo(from);
                buffer.resumeSearchAt(position);
                return;
            }
            from = takeUnit(position);
            consumed = true;
        }
        if (count < batch)
            break;
        searchedFrom = std::max(found[batch - 1] + 1, from);
    }
    if (consumed)
        buffer.consumeTo(from);
    // Only the last length - 1 bytes can hold the front of a start code; nothing more is kept,
    // however long the stretch without one.
    buffer.resumeSearchAt(std::max(from, end - (pattern.length - 1)));
}
