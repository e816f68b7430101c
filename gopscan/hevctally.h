// What the H.265 counter gathers from the NAL units it examines.
#pragma once

#include "hevcnal.h"
#include "tallylines.h"

struct HevcTally
{
    qint64 pictures = 0;    // pictures counted so far
    qint64 gopPictures = 0; // pictures since the latest IRAP picture, or since the start
    qint64 maxGopSize = 0;  // the largest finished GOP
    HeaderTally counted{};       // pictures per first header byte
    HeaderTally parameterSets{}; // VPS, SPS and PPS per first header byte
};

// The largest number of pictures from one IRAP picture to the next or to the end, the pictures
// before the first IRAP picture counting as a GOP of their own.
inline qint64 maxGopSize(const HevcTally &tally)
{
    return qMax(tally.maxGopSize, tally.gopPictures);
}

// Prints the listing line of the picture about to be counted, by its first header byte.
void printPictureListing(const HevcTally &tally, uchar first);

// Takes in the NAL unit whose two header bytes and the byte after them follow a start code. A
// VCL unit of layer 0 with first_slice_segment_in_pic_flag (the top bit of the byte after the
// header) set starts a picture, which is listed when `listElements` is set. Inline: it runs for
// every start code.
inline void tallyHevcUnit(HevcTally &tally, uchar first, uchar second, uchar next,
                          bool listElements)
{
    const HevcNalHeader header = hevcNalHeader(first, second);
    if (isParameterSetType(header.type)) {
        ++tally.parameterSets[first];
        return;
    }
    // Later slice segments of a picture and slices of other layers start no picture.
    if (!isVclType(header.type) || header.layer != 0 || (next & 0x80) == 0)
        return;
    if (listElements)
        printPictureListing(tally, first);
    ++tally.pictures;
    ++tally.counted[first];
    if (isIrapType(header.type)) {
        tally.maxGopSize = maxGopSize(tally);
        tally.gopPictures = 0;
    }
    ++tally.gopPictures;
}
