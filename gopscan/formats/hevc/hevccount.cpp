/*
 * Names H.265 NAL unit types for the summary and listing lines, and connects the inline tally in
 * the header to the shared NAL count. NalUnitCount hands each start code to HevcCodec::takeUnit,
 * which passes the two header bytes and the byte after them to tallyHevcUnit. At finish, the
 * summary lists pictures and parameter sets by first header byte, then the largest GOP, and the
 * count returned is the picture total.
 */
#include "formats/hevc/hevccount.h"

namespace {

// nal_unit_type sits in bits 6 to 1 of the first header byte: 0x26 shifts to 19, IDR_W_RADL.
int typeOf(uchar first)
{
    return (first >> 1) & 0x3f;
}

const char *pictureName(int type)
{
    static const char *const names[] = {
        "TRAIL_N", "TRAIL_R", "TSA_N",    "TSA_R",      "STSA_N",    "STSA_R",
        "RADL_N",  "RADL_R",  "RASL_N",   "RASL_R",     nullptr,     nullptr,
        nullptr,   nullptr,   nullptr,    nullptr,      "BLA_W_LP",  "BLA_W_RADL",
        "BLA_N_LP", "IDR_W_RADL", "IDR_N_LP", "CRA_NUT",
    };
    // Types 10 to 15 have null entries and 22 upward fall past the 22-entry table, so both read as
    // reserved.
    if (type < 0 || type >= int(sizeof names / sizeof names[0]) || !names[type])
        return "reserved";
    return names[type];
}

const char *parameterSetName(int type)
{
    switch (type) {
    case Hevc::videoParameterSet:
        return "VPS";
    case Hevc::sequenceParameterSet:
        return "SPS";
    // Only 32 and 33 are told apart; any other byte reads as PPS, which holds because the
    // parameter-set tally counts only types 32 to 34.
    default:
        return "PPS";
    }
}

struct HevcCodec
{
    static int takeUnit(NalTally &tally, const uchar *header, bool listElements)
    {
        tallyHevcUnit(tally, header[0], header[1], header[2], listElements);
        // A start code may begin right after this one: nothing past it is consumed.
        return 3;
    }
    static QByteArrayList summaryLines(const NalTally &tally) { return hevcSummaryLines(tally); }
    static qint64 finalCount(const NalTally &tally) { return tally.pictures; }
};

} // namespace

QByteArray pictureLabel(uchar first)
{
    return namedKey(pictureName(typeOf(first)), first);
}

QByteArray parameterSetLabel(uchar first)
{
    return namedKey(parameterSetName(typeOf(first)), first);
}

QByteArrayList hevcSummaryLines(const NalTally &tally)
{
    QByteArrayList lines;
    // With no picture counted, both blocks are left out and only the GOP size lines follow.
    if (tally.pictures > 0) {
        appendTallyBlock(lines, "counted:", tally.counted, pictureLabel);
        appendTallyBlock(lines, "parameter sets:", tally.parameterSets, parameterSetLabel);
    }
    appendGopSize(lines, hevcMaxGopSize(tally));
    return lines;
}

std::unique_ptr<FrameCounter> startHevcCount(bool listElements)
{
    return std::make_unique<NalUnitCount<HevcCodec>>(listElements);
}
