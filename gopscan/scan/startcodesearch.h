// Finding start codes in a byte range.
#pragma once

#include <QtGlobal>

#include <array>

// What is searched: 00 00 01 (length 3), or 00 00 01 followed by `suffix` (length 4).
struct StartCodePattern
{
    int length;
    uchar suffix;
};

constexpr StartCodePattern anyStartCode{3, 0};

constexpr StartCodePattern startCodeWith(uchar suffix)
{
    return {4, suffix};
}

// 00 00 01 followed by any start code value of a set (length 4): the start codes a walk stops
// at, so that the others (slices, fields) cost no more than the bytes they lie in.
struct StartCodeValues
{
    static constexpr int length = 4;
    std::array<bool, 256> contains{};
    // The slices' start codes, from 01 up to below this value and none of them in the set
    // (MPEG-2's, which outnumber its other start codes many times); 1 where they are not told
    // apart.
    int slicesBelow = 1;
};

// Every occurrence of the pattern that begins at or after `from` and ends before `end`, in
// order, written to `found` until `capacity` (at least 1) of them are there; returns how many
// were written. When that is `capacity` there may be more: the next call goes on from one past
// the last one written. One call finds many start codes without starting its search over for
// each. Uses the processor's wide vectors where it has them; the Portably forms are the same
// without them, as on processors that lack them.
int findStartCodes(const uchar *data, int from, int end, const StartCodePattern &pattern,
                   int *found, int capacity);
int findStartCodesPortably(const uchar *data, int from, int end, const StartCodePattern &pattern,
                           int *found, int capacity);

// The same for the start codes whose value is in `values`.
int findStartCodesAmong(const uchar *data, int from, int end, const StartCodeValues &values,
                        int *found, int capacity);
int findStartCodesAmongPortably(const uchar *data, int from, int end,
                                const StartCodeValues &values, int *found, int capacity);

// The index of the last start code in [from, end) whose value lies from 01 up to below `below`
// (the slices of MPEG-2 below B0), or -1: the search runs backwards from `end`.
int findLastStartCodeBelow(const uchar *data, int from, int end, int below);
int findLastStartCodeBelowPortably(const uchar *data, int from, int end, int below);
