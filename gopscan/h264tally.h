// What the H.264 counter gathers from the NAL units it examines.
#pragma once

#include "h264nal.h"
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

// Prints the listing line of the picture just counted.
void printPictureListing(const H264Tally &tally, uchar header);

// Takes in the NAL unit whose header byte and lead bit (top bit of the byte after the header)
// follow a start code, printing a listing line for a counted picture when `listElements` is set.
// Returns how many bytes from the start code's first byte are consumed: 5, or 1 for a unit
// whose lead bit says nothing to the counter. Inline: it runs for every start code.
inline int tallyNalUnit(H264Tally &tally, uchar header, bool lead, bool listElements)
{
    switch (nalClass(header)) {
    case NalClass::Picture:
        // Only the first slice of a picture has the lead bit (first_mb_in_slice 0).
        if (lead) {
            ++tally.frameCount;
            ++tally.counted[header];
            if (listElements)
                printPictureListing(tally, header);
            if (H264::nalUnitType(header) == H264::codedSliceIdr) {
                // The first IDR picture is measured from the start of the stream.
                tally.maxGopSize = qMax(tally.maxGopSize, tally.frameCount - tally.idrMark);
                tally.idrMark = tally.frameCount;
            }
        }
        return 5;
    case NalClass::ParameterSet:
        if (!lead)
            return 1;
        ++tally.parameterSets[header];
        return 5;
    case NalClass::Other:
        if (lead)
            ++tally.unknown[header];
        return 1;
    }
    return 1;
}
