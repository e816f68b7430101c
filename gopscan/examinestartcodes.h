// The walk of a counter over the start codes in its search buffer.
#pragma once

#include "frameformat.h"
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
            from = examine(position);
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

// The examiner of a format whose `examine(data, position)` takes in the unit whose start code
// begins at `position` and returns the index the next search starts at. The format's own
// examination is called directly (qualified) for each start code, without a virtual call.
template <typename Format>
class StartCodeWalk : public StartCodeExaminer
{
public:
    void examineBuffer(SearchBuffer &buffer, const StartCodePattern &pattern,
                       int examinedLength) final
    {
        Format &format = static_cast<Format &>(*this);
        const uchar *data = buffer.data();
        examineStartCodes(buffer, pattern, examinedLength,
                          [&](int position) { return format.Format::examine(data, position); });
    }
};
