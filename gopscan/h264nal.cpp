#include "h264nal.h"

#include "tallylines.h"

NalClass nalClass(uchar header)
{
    switch (header) {
    case 0x25:
    case 0x45:
    case 0x65:
    case 0x01:
    case 0x21:
    case 0x41:
    case 0x61:
        return NalClass::Picture;
    case 0x09:
    case 0x67:
    case 0x68:
        return NalClass::ParameterSet;
    default:
        return NalClass::Other;
    }
}

bool isIdrPicture(uchar header)
{
    return header == 0x25 || header == 0x45 || header == 0x65;
}

namespace {

// The picture kind as the listing names it; the summary names 0x21 and 0x61 differently.
const char *listingKind(uchar header)
{
    switch (header) {
    case 0x01:
        return "B";
    case 0x41:
        return "P";
    case 0x21:
    case 0x61:
        return "non-IDR";
    default:
        return "IDR";
    }
}

const char *summaryKind(uchar header)
{
    return header == 0x21 || header == 0x61 ? "non-IDRB" : listingKind(header);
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
