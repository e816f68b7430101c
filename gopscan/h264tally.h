// What the H.264 counter gathers from the NAL units it examines.
#pragma once

#include "tallylines.h"

struct H264Tally
{
    qint64 frameCount = 0; // pictures counted so far
    qint64 idrMark = 0;    // frameCount at the latest counted IDR picture
    qint64 maxGopSize = 0; // the largest distance between IDR marks
    HeaderTally counted{};
    HeaderTally parameterSets{};
    HeaderTally unknown{};
};

// Takes in the NAL unit whose header byte and lead bit (top bit of the byte after the header)
// follow a start code, printing a listing line for a counted picture when `listElements` is set.
// Returns how many bytes from the start code's first byte are consumed: 5, or 1 for a unit
// whose lead bit says nothing to the counter.
int tallyNalUnit(H264Tally &tally, uchar header, bool lead, bool listElements);
