// What the H.265 counter reads from the two-byte NAL unit header and how it names the types.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace Hevc {

// nal_unit_type values.
constexpr int raslN = 8;
constexpr int raslR = 9;
constexpr int blaWithLeadingPictures = 16;
constexpr int blaNoLeadingPictures = 18;
constexpr int idrWithRadl = 19;
constexpr int idrNoLeadingPictures = 20;
constexpr int craNut = 21;
constexpr int lastIrapType = 23; // 22 and 23 are reserved IRAP types
constexpr int lastVclType = 31;
constexpr int videoParameterSet = 32;
constexpr int sequenceParameterSet = 33;
constexpr int pictureParameterSet = 34;

} // namespace Hevc

struct HevcNalHeader
{
    int type;  // nal_unit_type: (first byte >> 1) & 0x3f
    int layer; // nuh_layer_id: the first byte's low bit, then the second byte's top five bits
};

constexpr HevcNalHeader hevcNalHeader(uchar first, uchar second)
{
    return {(first >> 1) & 0x3f, ((first & 1) << 5) | (second >> 3)};
}

// Slices of a picture, reserved types included: 0 to 31.
constexpr bool isVclType(int type)
{
    return type >= 0 && type <= Hevc::lastVclType;
}
// Intra random access points, a new GOP: 16 to 23.
constexpr bool isIrapType(int type)
{
    return type >= Hevc::blaWithLeadingPictures && type <= Hevc::lastIrapType;
}
// VPS, SPS, PPS: 32, 33, 34.
constexpr bool isParameterSetType(int type)
{
    return type >= Hevc::videoParameterSet && type <= Hevc::pictureParameterSet;
}

// "IDR_W_RADL (0x26)", a picture's label by its first header byte; reserved VCL types are
// named "reserved".
QByteArray pictureLabel(uchar first);
// "VPS (0x40)", a parameter set's label by its first header byte.
QByteArray parameterSetLabel(uchar first);
