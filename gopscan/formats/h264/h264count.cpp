#include "formats/h264/h264count.h"

namespace H264 {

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

struct Codec
{
    static int takeUnit(NalTally &tally, const uchar *header, bool listElements)
    {
        return tallyNalUnit(tally, header[0], (header[1] & 0x80) != 0, listElements);
    }
    static QByteArrayList summaryLines(const NalTally &tally) { return H264::summaryLines(tally); }
    static qint64 finalCount(const NalTally &tally) { return tally.pictures - 1; }
};

} // namespace

QByteArray listingLabel(uchar header)
{
    return namedKey(listingKind(header), header);
}

QByteArray summaryLabel(uchar header)
{
    return namedKey(summaryKind(header), header);
}

QByteArrayList summaryLines(const NalTally &tally)
{
    QByteArrayList lines;
    if (hasEntries(tally.counted))
        appendTallyBlock(lines, "counted:", tally.counted, summaryLabel);
    // Shown exactly when pictures were counted, even with no parameter set seen.
    if (tally.pictures > 0)
        appendTallyBlock(lines, "sps/pps:", tally.parameterSets, keyText);
    if (hasEntries(tally.unknown))
        appendTallyBlock(lines, "unknown:", tally.unknown, keyText);
    appendGopSize(lines, tally.maxGopSize);
    return lines;
}

} // namespace H264

std::unique_ptr<FrameCounter> startH264Count(bool listElements)
{
    return std::make_unique<NalUnitCount<H264::Codec>>(listElements);
}
