#include "scan/startcodesearch.h"

#include "platform.h"

#include <QtAlgorithms>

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

// Start codes with a value of a set: the cheaper test is that of any start code.
struct StartCodeAmong
{
    static constexpr int length = 4;
    const StartCodeValues &values;
    bool beginsAt(const uchar *at) const
    {
        return (at[0] | at[1] | (at[2] ^ 1)) == 0 && values.contains[at[3]];
    }
    bool mayBeginAt(const uchar *at) const { return (at[1] | (at[2] ^ 1)) == 0; }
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

// A start code 00 00 01 with a value from 01 up to below `below`.
bool startCodeBelowAt(const uchar *at, int below)
{
    return (at[0] | at[1] | (at[2] ^ 1)) == 0 && at[3] != 0 && at[3] < below;
}

// From the last position a whole start code can begin at down to `from`. A byte above 01 at
// `index` is neither of a start code's zeros nor its 01, so positions index, index - 1 and
// index - 2 begin none; a 01 rules out index and index - 1.
int findLastBelow(const uchar *data, int from, int end, int below)
{
    for (int index = end - StartCodeValues::length; index >= from;) {
        const uchar first = data[index];
        if (first > 1) {
            index -= 3;
        } else if (first == 1) {
            index -= 2;
        } else {
            if (startCodeBelowAt(data + index, below))
                return index;
            --index;
        }
    }
    return -1;
}

// Wider vectors where the processor has them: one test of 64 positions gives a bit per position
// where the cheaper test holds, so each candidate is visited directly.
#if defined(__GNUC__) && defined(__x86_64__)
#define HAVE_WIDE_VECTOR_SEARCH 1

#define WIDE __attribute__((target("avx2")))

// Chosen once, as the program starts: each search then tests a constant.
const bool wideVectors = processorHasAvx2();

WIDE inline __m256i loadAt(const uchar *at)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
}

// The cheaper tests of 32 positions at a time: test(at) marks the positions i where at[i] and
// at[i + 1] are the pair, anyIn() tells whether four tests marked any, mask() gives a bit per
// marked position of two tests.

// The pair 00 01: a byte of test() is zero exactly where at[i] | (at[i + 1] ^ 01) is, which
// takes fewer steps than two comparisons.
struct ZeroOnePair
{
    WIDE __m256i test(const uchar *at) const
    {
        return _mm256_or_si256(loadAt(at), _mm256_xor_si256(loadAt(at + 1), _mm256_set1_epi8(1)));
    }
    WIDE bool anyIn(__m256i a, __m256i b, __m256i c, __m256i d) const
    {
        const __m256i least = _mm256_min_epu8(_mm256_min_epu8(a, b), _mm256_min_epu8(c, d));
        const __m256i hits = _mm256_cmpeq_epi8(least, _mm256_setzero_si256());
        return !_mm256_testz_si256(hits, hits);
    }
    WIDE quint64 mask(__m256i low, __m256i high) const
    {
        const __m256i zero = _mm256_setzero_si256();
        return quint64(quint32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, zero))))
               | quint64(quint32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, zero)))) << 32;
    }
};

// Any other pair: a byte of test() is all ones where both bytes compare equal.
struct BytePair
{
    uchar first;
    uchar second;
    WIDE __m256i test(const uchar *at) const
    {
        return _mm256_and_si256(_mm256_cmpeq_epi8(loadAt(at), _mm256_set1_epi8(char(first))),
                                _mm256_cmpeq_epi8(loadAt(at + 1), _mm256_set1_epi8(char(second))));
    }
    WIDE bool anyIn(__m256i a, __m256i b, __m256i c, __m256i d) const
    {
        const __m256i any = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d));
        return !_mm256_testz_si256(any, any);
    }
    WIDE quint64 mask(__m256i low, __m256i high) const
    {
        return quint64(quint32(_mm256_movemask_epi8(low)))
               | quint64(quint32(_mm256_movemask_epi8(high))) << 32;
    }
};

// The cheaper test on bytes 1 and 2 (00 01) or 2 and 3 (01 suffix), `offset` bytes after a
// position, then the full one. Most stretches of 128 positions hold no candidate at all and cost
// one test.
template <typename Pair, typename Pattern>
WIDE int findAllWide(const uchar *data, int from, int end, const Pattern &pattern,
                     const Pair &pair, int offset, int *found, int capacity)
{
    int count = 0;
    // Writes the start codes among the candidates of `mask` (bit i: position index + i).
    const auto take = [&](int index, quint64 mask) {
        for (; mask != 0; mask &= mask - 1) {
            const int position = index + int(qCountTrailingZeroBits(mask));
            if (pattern.beginsAt(data + position)) {
                found[count++] = position;
                if (count == capacity)
                    return false;
            }
        }
        return true;
    };
    int index = from;
    // Each test of 64 positions reads 65 bytes from index + offset, within the pattern of its
    // last position; so the whole pattern of every candidate it gives lies before `end`.
    static_assert(Pattern::length >= 3, "the pair lies within the pattern");
    for (; index + 127 + Pattern::length <= end; index += 128) {
        const uchar *at = data + index + offset;
        const __m256i tested0 = pair.test(at);
        const __m256i tested1 = pair.test(at + 32);
        const __m256i tested2 = pair.test(at + 64);
        const __m256i tested3 = pair.test(at + 96);
        if (!pair.anyIn(tested0, tested1, tested2, tested3))
            continue;
        if (!take(index, pair.mask(tested0, tested1))
            || !take(index + 64, pair.mask(tested2, tested3)))
            return count;
    }
    for (; index + 63 + Pattern::length <= end; index += 64) {
        const uchar *at = data + index + offset;
        if (!take(index, pair.mask(pair.test(at), pair.test(at + 32))))
            return count;
    }
    return count + findAll(data, index, end, pattern, found + count, capacity - count);
}

// As findLastBelow, 64 positions to a test from the end down.
WIDE int findLastBelowWide(const uchar *data, int from, int end, int below)
{
    const ZeroOnePair pair;
    // The 64 positions from `first` on, each with its whole start code before `end`.
    int first = end - StartCodeValues::length - 63;
    for (; first >= from; first -= 64) {
        const uchar *at = data + first + 1;
        quint64 mask = pair.mask(pair.test(at), pair.test(at + 32));
        while (mask != 0) {
            const int highest = 63 - int(qCountLeadingZeroBits(mask));
            if (startCodeBelowAt(data + first + highest, below))
                return first + highest;
            mask &= ~(quint64(1) << highest);
        }
    }
    return findLastBelow(data, from, first + 63 + StartCodeValues::length, below);
}
#endif

} // namespace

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
    if (wideVectors) {
        if (pattern.length == StartCode::length)
            return findAllWide(data, from, end, StartCode(), ZeroOnePair(), 1, found, capacity);
        return findAllWide(data, from, end, StartCodeWithSuffix{pattern.suffix},
                           BytePair{1, pattern.suffix}, 2, found, capacity);
    }
#endif
    return findStartCodesPortably(data, from, end, pattern, found, capacity);
}

int findStartCodesAmongPortably(const uchar *data, int from, int end,
                                const StartCodeValues &values, int *found, int capacity)
{
    return findAll(data, from, end, StartCodeAmong{values}, found, capacity);
}

int findStartCodesAmong(const uchar *data, int from, int end, const StartCodeValues &values,
                        int *found, int capacity)
{
#ifdef HAVE_WIDE_VECTOR_SEARCH
    if (wideVectors)
        return findAllWide(data, from, end, StartCodeAmong{values}, ZeroOnePair(), 1, found,
                           capacity);
#endif
    return findStartCodesAmongPortably(data, from, end, values, found, capacity);
}

int findLastStartCodeBelowPortably(const uchar *data, int from, int end, int below)
{
    return findLastBelow(data, from, end, below);
}

int findLastStartCodeBelow(const uchar *data, int from, int end, int below)
{
#ifdef HAVE_WIDE_VECTOR_SEARCH
    if (wideVectors)
        return findLastBelowWide(data, from, end, below);
#endif
    return findLastBelow(data, from, end, below);
}
