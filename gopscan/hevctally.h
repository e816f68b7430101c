// What the H.265 counter gathers from the NAL units it examines.
#pragma once

#include "tallylines.h"

struct HevcTally
{
    qint64 pictures = 0;    // pictures counted so far
    qint64 gopPictures = 0; // pictures since the latest IRAP picture, or since the start
    qint64 maxGopSize = 0;  // the largest finished GOP
    HeaderTally counted{};       // pictures per first header byte
    HeaderTally parameterSets{}; // VPS, SPS and PPS per first header byte
};

// Takes in the NAL unit whose two header bytes and the byte after them follow a start code. A
// VCL unit of layer 0 with first_slice_segment_in_pic_flag (the top bit of the byte after the
// header) set starts a picture, which is listed when `listElements` is set.
void tallyHevcUnit(HevcTally &tally, uchar first, uchar second, uchar next, bool listElements);

// The largest number of pictures from one IRAP picture to the next or to the end, the pictures
// before the first IRAP picture counting as a GOP of their own.
qint64 maxGopSize(const HevcTally &tally);
