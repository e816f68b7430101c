#include "startcodesearch.h"

#include <algorithm>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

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

template <typename Pattern>
int findAll(const uchar *data, int from, int end, const Pattern &pattern, int *found, int capacity)
{
    int count = 0;
    while (count < capacity) {
        const int position = findFirst(data, from, end, pattern);
        if (position < 0)
            break;
        found[count++] = position;
        from = position + 1;
    }
    return count;
}

// Wider vectors where the processor has them: one test of 64 positions gives a bit per position
// where the cheaper test holds, so each candidate is visited directly.
#if defined(__GNUC__) && defined(__x86_64__)
#define HAVE_WIDE_VECTOR_SEARCH 1

// Byte i is all ones where at[i] == firstValue and at[i + 1] == secondValue.
__attribute__((target("avx2"))) inline __m256i pairBytes(const uchar *at, __m256i firstValue,
                                                         __m256i secondValue)
{
    return _mm256_and_si256(
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(at)), firstValue),
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(at + 1)),
                          secondValue));
}

// Bit i is set where at[i] == firstValue and at[i + 1] == secondValue, for i below 64.
__attribute__((target("avx2"))) inline quint64 pairMask(__m256i low, __m256i high)
{
    return quint64(quint32(_mm256_movemask_epi8(low)))
           | quint64(quint32(_mm256_movemask_epi8(high))) << 32;
}

// The cheaper test on bytes 1 and 2 (00 01) or 2 and 3 (01 suffix), then the full one. Most
// stretches of 128 positions hold no candidate at all and cost one test.
template <typename Pattern>
__attribute__((target("avx2"))) int findAllWide(const uchar *data, int from, int end,
                                                const Pattern &pattern, uchar firstValue,
                                                uchar secondValue, int offset, int *found,
                                                int capacity)
{
    const __m256i first = _mm256_set1_epi8(char(firstValue));
    const __m256i second = _mm256_set1_epi8(char(secondValue));
    int count = 0;
    // Writes the start codes among the candidates of `mask` (bit i: position index + i).
    const auto take = [&](int index, quint64 mask) {
        for (; mask != 0; mask &= mask - 1) {
            const int position = index + __builtin_ctzll(mask);
            if (pattern.beginsAt(data + position)) {
                found[count++] = position;
                if (count == capacity)
                    return false;
            }
        }
        return true;
    };
    int index = from;
    // Each test of 64 positions reads 65 bytes from index + offset, so every candidate it gives
    // ends before `end`.
    for (; index + offset + 129 <= end; index += 128) {
        const uchar *at = data + index + offset;
        const __m256i pairs0 = pairBytes(at, first, second);
        const __m256i pairs1 = pairBytes(at + 32, first, second);
        const __m256i pairs2 = pairBytes(at + 64, first, second);
        const __m256i pairs3 = pairBytes(at + 96, first, second);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(pairs0, pairs1),
                                            _mm256_or_si256(pairs2, pairs3));
        if (_mm256_testz_si256(any, any))
            continue;
        if (!take(index, pairMask(pairs0, pairs1)) || !take(index + 64, pairMask(pairs2, pairs3)))
            return count;
    }
    for (; index + offset + 65 <= end; index += 64) {
        const uchar *at = data + index + offset;
        if (!take(index, pairMask(pairBytes(at, first, second),
                                  pairBytes(at + 32, first, second))))
            return count;
    }
    return count + findAll(data, index, end, pattern, found + count, capacity - count);
}
#endif

} // namespace

int findStartCodePortably(const uchar *data, int from, int end, const StartCodePattern &pattern)
{
    if (pattern.length == StartCode::length)
        return findFirst(data, from, end, StartCode());
    return findFirst(data, from, end, StartCodeWithSuffix{pattern.suffix});
}

int findStartCode(const uchar *data, int from, int end, const StartCodePattern &pattern)
{
    int found;
    return findStartCodes(data, from, end, pattern, &found, 1) == 1 ? found : -1;
}

int findStartCodesPortably(const uchar *data, int from, int end, const StartCodePattern &pattern,
                           int *found, int capacity)
{
    if (pattern.length == StartCode::length)
        return findAll(data, from, end, StartCode(), found, capacity);
    return findAll(data, from, end, StartCodeWithSuffix{pattern.suffix}, found, capacity);
}

int findStartCodes(const uchar *data, int from, int end, const StartCodePattern &pattern,
                   int *found, int capacity)
{
#ifdef HAVE_WIDE_VECTOR_SEARCH
    if (__builtin_cpu_supports("avx2")) {
        if (pattern.length == StartCode::length)
            return findAllWide(data, from, end, StartCode(), 0, 1, 1, found, capacity);
        return findAllWide(data, from, end, StartCodeWithSuffix{pattern.suffix}, 1,
                           pattern.suffix, 2, found, capacity);
    }
#endif
    return findStartCodesPortably(data, from, end, pattern, found, capacity);
}
