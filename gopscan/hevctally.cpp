#include "hevctally.h"

#include "console.h"
#include "hevcnal.h"

namespace {

void countPicture(HevcTally &tally, const HevcNalHeader &header, uchar first, bool listElements)
{
    if (listElements)
        printLine(listingLine(tally.pictures, pictureLabel(first)));
    ++tally.pictures;
    ++tally.counted[first];
    if (isIrapType(header.type)) {
        tally.maxGopSize = maxGopSize(tally);
        tally.gopPictures = 0;
    }
    ++tally.gopPictures;
}

} // namespace

void tallyHevcUnit(HevcTally &tally, uchar first, uchar second, uchar next, bool listElements)
{
    const HevcNalHeader header = hevcNalHeader(first, second);
    if (isParameterSetType(header.type)) {
        ++tally.parameterSets[first];
        return;
    }
    // Later slice segments of a picture and slices of other layers start no picture.
    if (isVclType(header.type) && header.layer == 0 && (next & 0x80) != 0)
        countPicture(tally, header, first, listElements);
}

qint64 maxGopSize(const HevcTally &tally)
{
    return qMax(tally.maxGopSize, tally.gopPictures);
}
