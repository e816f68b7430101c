/*
 * Packs and unpacks the 13-byte PGS segment header in big-endian order, and gives each segment
 * type a short name for console lines.
 */
#include "pgs/segments.h"

namespace pgs {

// The high byte goes first, so 0x1234 becomes the bytes 0x12, 0x34, which u16At reads back as
// 0x1234.
void putU16(char *p, quint16 value)
{
    p[0] = char(value >> 8);
    p[1] = char(value);
}

void putU32(char *p, quint32 value)
{
    p[0] = char(value >> 24);
    p[1] = char(value >> 16);
    p[2] = char(value >> 8);
    p[3] = char(value);
}

bool readSegmentHeader(const char *bytes, SegmentHeader &header)
{
    // Only the two magic bytes are checked, and type and size are taken as they stand; the caller
    // must supply at least 13 readable bytes.
    if (bytes[0] != magic0 || bytes[1] != magic1)
        return false;
    header.pts = u32At(bytes + 2);
    header.dts = u32At(bytes + 6);
    header.type = quint8(bytes[10]);
    header.size = u16At(bytes + 11);
    return true;
}

QByteArray segmentHeaderBytes(const SegmentHeader &header)
{
    // The fields below set all 13 uninitialized bytes: 2 magic, 4 PTS, 4 DTS, 1 type and 2 size.
    QByteArray bytes(segmentHeaderSize, Qt::Uninitialized);
    bytes[0] = magic0;
    bytes[1] = magic1;
    putU32(bytes.data() + 2, header.pts);
    putU32(bytes.data() + 6, header.dts);
    bytes[10] = char(header.type);
    putU16(bytes.data() + 11, header.size);
    return bytes;
}

const char *segmentTypeName(quint8 type)
{
    switch (type) {
    case PaletteDefinition:
        return "palette definition";
    case ObjectDefinition:
        return "object definition";
    case PresentationComposition:
        return "presentation composition";
    case WindowDefinition:
        return "window definition";
    case EndOfDisplaySet:
        return "end of display set";
    }
    // A type outside the five named ones, such as 0x18, gets this generic word.
    return "segment";
}

} // namespace pgs
