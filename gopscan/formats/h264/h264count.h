// The H.264 count: pictures of an Annex B byte stream, with NAL statistics. What the counter reads
// from a NAL unit header byte, how it names it, and the tally it keeps.
#pragma once

#include "formats/naltally.h"

#include <array>
#include <memory>

namespace H264 {

// nal_unit_type values.
constexpr int codedSliceNonIdr = 1;
constexpr int codedSliceIdr = 5;
constexpr int supplementalEnhancementInformation = 6;
constexpr int sequenceParameterSet = 7;
constexpr int pictureParameterSet = 8;
constexpr int accessUnitDelimiter = 9;

// nal_ref_idc values: 0 for a unit no other picture refers to, 3 the highest priority.
constexpr int notReferenced = 0;
constexpr int highestReference = 3;

// The header byte: forbidden_zero_bit 0, nal_ref_idc, nal_unit_type.
constexpr uchar nalHeader(int nalRefIdc, int nalUnitType)
{
    return uchar((nalRefIdc << 5) | nalUnitType);
}
constexpr int nalUnitType(uchar header)
{
    return header & 0x1f;
}
// With the forbidden bit: above 3 when it is set.
constexpr int nalRefIdcAndForbiddenBit(uchar header)
{
    return header >> 5;
}

enum class NalClass { Picture, ParameterSet, Other };

// Slices (non-IDR with any nal_ref_idc, IDR with a non-zero one) are pictures; access unit
// delimiters (nal_ref_idc 0), SPS and PPS (nal_ref_idc 3) are parameter sets; every other byte
// is other.
constexpr NalClass classOfHeader(uchar header)
{
    const int refIdc = nalRefIdcAndForbiddenBit(header);
    const int type = nalUnitType(header);
    if (refIdc <= highestReference
        && (type == codedSliceNonIdr || (type == codedSliceIdr && refIdc != notReferenced)))
        return NalClass::Picture;
    if (header == nalHeader(notReferenced, accessUnitDelimiter)
        || header == nalHeader(highestReference, sequenceParameterSet)
        || header == nalHeader(highestReference, pictureParameterSet))
        return NalClass::ParameterSet;
    return NalClass::Other;
}

// The class of every header byte, looked up once per start code.
constexpr std::array<NalClass, 256> classesOfHeaders()
{
    std::array<NalClass, 256> classes{};
    for (int header = 0; header < 256; ++header)
        classes[size_t(header)] = classOfHeader(uchar(header));
    return classes;
}

inline constexpr std::array<NalClass, 256> nalClasses = classesOfHeaders();

// "IDR (0x65)", a picture's label in a listing line.
QByteArray listingLabel(uchar header);
// "IDR (0x65)", a picture's label in the summary's counted block.
QByteArray summaryLabel(uchar header);

// Takes in the NAL unit whose header byte and lead bit (top bit of the byte after the header)
// follow a start code, printing a listing line for a counted picture when `listElements` is set.
// Only the first slice of a picture has the lead bit (first_mb_in_slice 0). An IDR picture ends
// the GOP it is counted in; the first one is measured from the start of the stream. Returns how
// many bytes from the start code's first byte are consumed: 5, or 1 for a unit whose lead bit
// says nothing to the counter. Inline: it runs for every start code.
inline int tallyNalUnit(NalTally &tally, uchar header, bool lead, bool listElements)
{
    switch (nalClasses[header]) {
    case NalClass::Picture:
        if (lead) {
            countPicture(tally, header, listingLabel, listElements);
            ++tally.gopPictures;
            if (nalUnitType(header) == codedSliceIdr) {
                tally.maxGopSize = qMax(tally.maxGopSize, tally.gopPictures);
                tally.gopPictures = 0;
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

// The summary's lines in order (an empty entry is an empty line); the entries of each block in
// ascending header byte.
QByteArrayList summaryLines(const NalTally &tally);

} // namespace H264

// Counts a picture at each slice NAL unit whose lead bit (first_mb_in_slice 0) is set, listing
// it when `listElements` is set. The finished count is the number of pictures minus one (-1 for
// none), printed after the NAL statistics.
std::unique_ptr<FrameCounter> startH264Count(bool listElements);
