// Synthetic elementary streams, unit by unit, shared by the counter tests of each format and the
// table of cases every format runs.
#pragma once

#include "testinputs.h"

#include <QByteArray>
#include <QList>
#include <QVector>

namespace H264Stream {

// A NAL unit: 3-byte start code, header byte, the byte whose top bit is the lead bit, filler.
inline QByteArray unit(uchar header, bool lead = true)
{
    return QByteArray::fromHex("000001") + char(header) + char(lead ? 0x88 : 0x08) + filler(8);
}

// A picture of `slices` slices; only the first has the lead bit (first_mb_in_slice 0).
inline QByteArray picture(uchar header, int slices = 1)
{
    QByteArray bytes = unit(header);
    for (int slice = 1; slice < slices; ++slice)
        bytes += unit(header, false);
    return bytes;
}

// `count` one-slice pictures, IDR where `idrPictures` (counting from 1) says, P elsewhere.
inline QByteArray pictures(int count, const QList<int> &idrPictures)
{
    QByteArray bytes;
    for (int number = 1; number <= count; ++number)
        bytes += picture(idrPictures.contains(number) ? 0x65 : 0x41);
    return bytes;
}

} // namespace H264Stream

namespace HevcStream {

// NAL unit types by name.
enum : int {
    TrailN = 0, TrailR = 1, RaslN = 8, BlaWLp = 16, IdrWRadl = 19, IdrNLp = 20, CraNut = 21,
    Vps = 32, Sps = 33, Pps = 34, Aud = 35, PrefixSei = 39
};

// A NAL unit: 3-byte start code, the two header bytes for `type` and `layer` (temporal id 1),
// the byte whose top bit is first_slice_segment_in_pic_flag, filler.
inline QByteArray unit(int type, bool firstSegment = true, int layer = 0)
{
    const char first = char((type << 1) | (layer >> 5));
    const char second = char(((layer & 0x1f) << 3) | 1);
    return QByteArray::fromHex("000001") + first + second + char(firstSegment ? 0xC4 : 0x44)
           + filler(8);
}

// A picture of `segments` slice segments; only the first has first_slice_segment_in_pic_flag.
inline QByteArray picture(int type, int segments = 1)
{
    QByteArray bytes = unit(type);
    for (int segment = 1; segment < segments; ++segment)
        bytes += unit(type, false);
    return bytes;
}

// Pictures of the types given, one segment each.
inline QByteArray pictures(const QList<int> &types)
{
    QByteArray bytes;
    for (int type : types)
        bytes += picture(type);
    return bytes;
}

inline QList<int> trailing(int count)
{
    return QVector<int>(count, TrailR).toList();
}

} // namespace HevcStream

namespace Mpeg2Stream {

// An extension: start code 00 00 01 B5; identifier and f_code[0][0]; f_code[0][1] and
// f_code[1][0]; f_code[1][1], intra_dc_precision and picture_structure; flags; filler.
inline QByteArray extension(int structure, uchar identifierByte = 0x8F, uchar flags = 0x80)
{
    return QByteArray::fromHex("000001b5") + char(identifierByte) + char(0xFF)
           + char(0xF4 | structure) + char(flags) + filler(4);
}

inline QByteArray repeated(const QByteArray &bytes, int times)
{
    QByteArray result;
    for (int i = 0; i < times; ++i)
        result += bytes;
    return result;
}

} // namespace Mpeg2Stream

// A VC-1 or MPEG-4 Part 2 start code given in hexadecimal, then filler.
inline QByteArray frameStartCode(const char *hex)
{
    return QByteArray::fromHex(hex) + filler(5);
}
