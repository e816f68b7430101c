#include "h264nal.h"

#include "tallylines.h"

using namespace H264;

namespace {

// The picture kind as the listing names it, by nal_ref_idc: a non-IDR slice that no picture
// refers to is named B and one of priority 2 P; the summary names those of priority 1 and 3
// differently.
const char *listingKind(uchar header)
{
    if (nalUnitType(header) == codedSliceIdr)
        return "IDR";
    switch (nalRefIdcAndForbiddenBit(header)) {
    case notReferenced:
        return "B";
    case 2:
        return "P";
    default:
        return "non-IDR";
    }
}

const char *summaryKind(uchar header)
{
    const int refIdc = nalRefIdcAndForbiddenBit(header);
    const bool oddPriority = refIdc == 1 || refIdc == highestReference;
    return nalUnitType(header) == codedSliceNonIdr && oddPriority ? "non-IDRB"
                                                                  : listingKind(header);
}

} // namespace

QByteArray listingLabel(uchar header)
{
    return namedKey(listingKind(header), header);
}

QByteArray summaryLabel(uchar header)
{
    return namedKey(summaryKind(header), header);
}
