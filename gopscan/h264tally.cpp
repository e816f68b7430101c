#include "h264tally.h"

#include "console.h"
#include "h264nal.h"

namespace {

void countPicture(H264Tally &tally, uchar header, bool listElements)
{
    ++tally.frameCount;
    ++tally.counted[header];
    if (listElements)
        printLine(listingLine(tally.frameCount - 1, listingLabel(header)));
    if (isIdrPicture(header)) {
        // The first IDR picture is measured from the start of the stream.
        tally.maxGopSize = qMax(tally.maxGopSize, tally.frameCount - tally.idrMark);
        tally.idrMark = tally.frameCount;
    }
}

} // namespace

int tallyNalUnit(H264Tally &tally, uchar header, bool lead, bool listElements)
{
    switch (nalClass(header)) {
    case NalClass::Picture:
        // Only the first slice of a picture has the lead bit (first_mb_in_slice 0).
        if (lead)
            countPicture(tally, header, listElements);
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
