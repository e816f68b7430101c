#include "startcodesearch.h"

#include <algorithm>

namespace {

// Each pattern has a full test and a cheaper one on two of its bytes, which rarely both match
// anywhere else in compressed data.
struct StartCode
{
    static constexpr int length = 3;
    bool beginsAt(const uchar *at) const { return (at[0] | at[1] | (at[2] ^ 1)) == 0; }
    bool mayBeginAt(const uchar *at) const { return (at[1] | (at[2] ^ 1)) == 0; }
};

struct StartCodeWithSuffix
{
    static constexpr int length = 4;
    uchar suffix;
    bool beginsAt(const uchar *at) const
    {
        return (at[0] | at[1] | (at[2] ^ 1) | (at[3] ^ suffix)) == 0;
    }
    bool mayBeginAt(const uchar *at) const { return ((at[2] ^ 1) | (at[3] ^ suffix)) == 0; }
};

// Positions tested together; most chunks of real streams hold no start code at all.
constexpr int chunkSize = 64;

// Whether the pattern may begin anywhere in the chunk at `at`. No early exit, so that the
// compiler can test many positions per instruction.
template <typename Pattern>
bool chunkHolds(const uchar *at, const Pattern &pattern)
{
    uchar found = 0;
    for (int i = 0; i < chunkSize; ++i)
        found |= uchar(pattern.mayBeginAt(at + i));
    return found != 0;
}

template <typename Pattern>
int findFirst(const uchar *data, int from, int end, const Pattern &pattern)
{
    const int last = end - Pattern::length; // the last index a whole pattern can begin at
    int index = from;
    while (index <= last) {
        while (index + chunkSize - 1 <= last && !chunkHolds(data + index, pattern))
            index += chunkSize;
        // Within a chunk that may hold a start code, or near the end: the third byte of a start
        // code is 01, so a byte above 01 there rules out three positions at once and a 01 two
        // more.
        const int stop = std::min(last, index + chunkSize - 1);
        while (index <= stop) {
            const uchar third = data[index + 2];
            if (third > 1) {
                index += 3;
            } else if (third == 1) {
                if (pattern.beginsAt(data + index))
                    return index;
                index += 3;
            } else {
                ++index;
            }
        }
    }
    return -1;
}

} // namespace

int findStartCode(const uchar *data, int from, int end, const StartCodePattern &pattern)
{
    if (pattern.length == StartCode::length)
        return findFirst(data, from, end, StartCode());
    return findFirst(data, from, end, StartCodeWithSuffix{pattern.suffix});
}
