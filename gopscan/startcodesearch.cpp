#include "startcodesearch.h"

#include <algorithm>

namespace {

struct StartCode
{
    static constexpr int length = 3;
    bool beginsAt(const uchar *at) const { return (at[0] | at[1] | (at[2] ^ 1)) == 0; }
};

struct StartCodeWithSuffix
{
    static constexpr int length = 4;
    uchar suffix;
    bool beginsAt(const uchar *at) const
    {
        return (at[0] | at[1] | (at[2] ^ 1) | (at[3] ^ suffix)) == 0;
    }
};

// Positions tested together; most chunks of real streams hold no start code at all.
constexpr int chunkSize = 64;

// Whether the pattern begins anywhere in the chunk at `at`. No early exit, so that the compiler
// can test many positions per instruction.
template <typename Pattern>
bool chunkHolds(const uchar *at, const Pattern &pattern)
{
    uchar found = 0;
    for (int i = 0; i < chunkSize; ++i)
        found |= uchar(pattern.beginsAt(at + i));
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
        const int stop = std::min(last, index + chunkSize - 1);
        for (; index <= stop; ++index) {
            if (pattern.beginsAt(data + index))
                return index;
        }
    }
    return -1;
}

} // namespace

int findStartCode(const uchar *data, int from, int end)
{
    return findFirst(data, from, end, StartCode());
}

int findStartCode(const uchar *data, int from, int end, uchar suffix)
{
    return findFirst(data, from, end, StartCodeWithSuffix{suffix});
}
