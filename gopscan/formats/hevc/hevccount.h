// The H.265 count: pictures of an Annex B byte stream, with NAL statistics. What the counter reads
// from the two-byte NAL unit header, how it names the types, and the tally it keeps.
#pragma once

#include "formats/naltally.h"

#include <memory>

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

// The largest number of pictures from one IRAP picture to the next or to the end, the pictures
// before the first IRAP picture counting as a GOP of their own.
inline qint64 hevcMaxGopSize(const NalTally &tally)
{
    return qMax(tally.maxGopSize, tally.gopPictures);
}

// Takes in the NAL unit whose two header bytes and the byte after them follow a start code. A
// VCL unit of layer 0 with first_slice_segment_in_pic_flag (the top bit of the byte after the
// header) set starts a picture, which is listed when `listElements` is set; an IRAP picture
// starts the GOP it is counted in. Inline: it runs for every start code.
inline void tallyHevcUnit(NalTally &tally, uchar first, uchar second, uchar next,
                          bool listElements)
{
    const HevcNalHeader header = hevcNalHeader(first, second);
    if (isParameterSetType(header.type)) {
        ++tally.parameterSets[first];
        return;
    }
    // Later slice segments of a picture and slices of other layers start no picture.
    if (!isVclType(header.type) || header.layer != 0 || (next & 0x80) == 0)
        return;
    countPicture(tally, first, pictureLabel, listElements);
    if (isIrapType(header.type)) {
        tally.maxGopSize = hevcMaxGopSize(tally);
        tally.gopPictures = 0;
    }
    ++tally.gopPictures;
}

// The summary's lines in order (an empty entry is an empty line); the entries of each block in
// ascending header byte.
QByteArrayList hevcSummaryLines(const NalTally &tally);

// Counts a picture at each first slice segment of a layer-0 picture, listing it when
// `listElements` is set. The finished count is the number of pictures itself, after the NAL
// statistics have been printed.
std::unique_ptr<FrameCounter> startHevcCount(bool listElements);
