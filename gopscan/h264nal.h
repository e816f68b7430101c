// H.264 NAL unit headers: the nal_unit_type and nal_ref_idc values Gopscan reads, and what the
// H.264 counter makes of a header byte: its class and its texts.
#pragma once

#include <QByteArray>
#include <QtGlobal>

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

// Slices (non-IDR with any nal_ref_idc, IDR with a non-zero one) are pictures; access unit
// delimiters (nal_ref_idc 0), SPS and PPS (nal_ref_idc 3) are parameter sets; every other byte
// is other.
NalClass nalClass(uchar header);
bool isIdrPicture(uchar header);
// "IDR (0x65)", a picture's label in a listing line.
QByteArray listingLabel(uchar header);
// "IDR (0x65)", a picture's label in the summary's counted block.
QByteArray summaryLabel(uchar header);
