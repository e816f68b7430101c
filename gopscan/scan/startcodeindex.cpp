/*
 * Builds and searches an index of the start codes in a range of bytes: indexStartCodes records, in
 * ascending order, each one's position and the value after it, and the indexed searches answer the
 * byte searches' questions from those entries. A searched range may begin before index.from, where
 * kept bytes lie ahead of a lent piece; that part is searched in the bytes, and the rest is read
 * from the index.
 */
#include "scan/startcodeindex.h"

#include <algorithm>

namespace {

// Where the search in the bytes ends: the start codes that begin before the index's first
// position, whole before `end`.
int bytesEnd(const StartCodeIndex &index, int end, int length)
{
    // A start code may begin before index.from and run into it: with length 4 and index.from 100
    // the byte search ends at 103, so a code at 99 is found there, while one at 100 is left to the
    // index.
    return index.from >= end ? end : std::min(end, index.from + length - 1);
}

// The first entry at or after `position`.
size_t firstEntryFrom(const StartCodeIndex &index, int position)
{
    return size_t(std::lower_bound(index.positions.begin(), index.positions.end(), position)
                  - index.positions.begin());
}

// The start codes of [from, end) as `search` finds them in the bytes, then the index's entries
// that `accepts` (entry number) lets through.
template <typename Search, typename Accepts>
int findAll(const StartCodeIndex &index, int from, int end, int length, int *found, int capacity,
            Search search, Accepts accepts)
{
    int count = 0;
    if (from < index.from) {
        count = search(from, bytesEnd(index, end, length), found, capacity);
        // A full `found`, or a range ending before the index begins, leaves nothing for the index
        // to add.
        if (count == capacity || index.from >= end)
            return count;
    }
    for (size_t i = firstEntryFrom(index, std::max(from, index.from));
         i < index.positions.size() && count < capacity; ++i) {
        const int position = index.positions[i];
        // Positions ascend, so the first code not whole before `end` ends the walk.
        if (position + length > end)
            break;
        if (accepts(i))
            found[count++] = position;
    }
    return count;
}

} // namespace

void indexStartCodes(StartCodeIndex &index, const uchar *data, int from, int end)
{
    index.clear();
    index.from = from;
    constexpr int batch = 256;
    int found[batch];
    for (int searched = from;;) {
        const int count = findStartCodes(data, searched, end, anyStartCode, found, batch);
        for (int i = 0; i < count; ++i) {
            const int position = found[i];
            const int value = position + anyStartCode.length;
            index.positions.push_back(position);
            // A value byte at or past `end` is recorded as 0.
            index.values.push_back(value < end ? data[value] : 0);
        }
        if (count < batch)
            return;
        // A full batch may not be all of them, so the search resumes one past the last found.
        searched = found[batch - 1] + 1;
    }
}

int findStartCodesIndexed(const uchar *data, const StartCodeIndex &index, int from, int end,
                          const StartCodePattern &pattern, int *found, int capacity)
{
    // A pattern of anyStartCode's length accepts every entry; a longer one, only entries whose
    // value is its suffix.
    const bool any = pattern.length == anyStartCode.length;
    return findAll(
        index, from, end, pattern.length, found, capacity,
        [&](int searchFrom, int searchEnd, int *into, int most) {
            return findStartCodes(data, searchFrom, searchEnd, pattern, into, most);
        },
        [&](size_t i) { return any || index.values[i] == pattern.suffix; });
}

int findStartCodesAmongIndexed(const uchar *data, const StartCodeIndex &index, int from, int end,
                               const StartCodeValues &values, int *found, int capacity)
{
    return findAll(
        index, from, end, StartCodeValues::length, found, capacity,
        [&](int searchFrom, int searchEnd, int *into, int most) {
            return findStartCodesAmong(data, searchFrom, searchEnd, values, into, most);
        },
        [&](size_t i) { return values.contains[index.values[i]]; });
}

int findLastStartCodeBelowIndexed(const uchar *data, const StartCodeIndex &index, int from,
                                  int end, int below)
{
    constexpr int length = StartCodeValues::length;
    // The index's part lies after the bytes' part, so it is looked at first, from its end down.
    if (index.from < end) {
        const int lowest = std::max(from, index.from);
        // Starts below the first entry that cannot be whole before `end`: with length 4 and end
        // 200, at the last entry below 197.
        for (size_t i = firstEntryFrom(index, end - length + 1); i-- > 0;) {
            if (index.positions[i] < lowest)
                break;
            const uchar value = index.values[i];
            // A value of 0 is passed over, as 0 also stands for a value byte past the index's end.
            if (value != 0 && value < below)
                return index.positions[i];
        }
    }
    // Reached only where the index holds no such code, so the bytes before it are searched last.
    if (from < index.from)
        return findLastStartCodeBelow(data, from, bytesEnd(index, end, length), below);
    return -1;
}
