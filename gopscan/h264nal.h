// H.264 NAL unit headers: the nal_unit_type and nal_ref_idc values Gopscan reads, and what the
// H.264 counter makes of a header byte: its class and its texts.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>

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

} // namespace H264

enum class NalClass { Picture, ParameterSet, Other };

namespace H264 {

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

} // namespace H264

// Slices (non-IDR with any nal_ref_idc, IDR with a non-zero one) are pictures; access unit
// delimiters (nal_ref_idc 0), SPS and PPS (nal_ref_idc 3) are parameter sets; every other byte
// is other.
inline NalClass nalClass(uchar header)
{
    return H264::nalClasses[header];
}
inline bool isIdrPicture(uchar header)
{
    return nalClass(header) == NalClass::Picture && H264::nalUnitType(header) == H264::codedSliceIdr;
}
// "IDR (0x65)", a picture's label in a listing line.
QByteArray listingLabel(uchar header);
// "IDR (0x65)", a picture's label in the summary's counted block.
QByteArray summaryLabel(uchar header);
