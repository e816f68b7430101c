// The start codes of a piece found ahead (on another thread), and the searches that take them
// from there instead of from the bytes.
#pragma once

#include "scan/startcodesearch.h"

#include <limits>
#include <vector>

// Every start code 00 00 01 that begins at or after `from` and ends before the end of the
// indexed bytes, in order, with the byte after it (0 where that byte lies past the end).
struct StartCodeIndex
{
    int from = std::numeric_limits<int>::max(); // none: every search runs on the bytes
    std::vector<int> positions;
    std::vector<uchar> values;

    // Nothing indexed; the memory is kept for the next piece.
    void clear()
    {
        from = std::numeric_limits<int>::max();
        positions.clear();
        values.clear();
    }
};

// Indexes the start codes of data[from, end).
void indexStartCodes(StartCodeIndex &index, const uchar *data, int from, int end);

// The searches of startcodesearch.h, each giving what it gives on the bytes alone: the start
// codes that begin before index.from are searched in the bytes, the others taken from the
// index. `end` lies at most at the end of the indexed bytes.
int findStartCodesIndexed(const uchar *data, const StartCodeIndex &index, int from, int end,
                          const StartCodePattern &pattern, int *found, int capacity);
int findStartCodesAmongIndexed(const uchar *data, const StartCodeIndex &index, int from, int end,
                               const StartCodeValues &values, int *found, int capacity);
int findLastStartCodeBelowIndexed(const uchar *data, const StartCodeIndex &index, int from,
                                  int end, int below);
