// The syntax of a PGS stream: the segment header ("PG", PTS, DTS, type, size) and the few
// payload fields a cut reads or rewrites, named as the format names them. Reads and writes
// big-endian fields in place; knows nothing of files.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace pgs {

constexpr int segmentHeaderSize = 13;
constexpr char magic0 = 'P';
constexpr char magic1 = 'G';
constexpr quint64 maxTimestamp = 0xFFFFFFFFu; // PTS and DTS are 32-bit, 90 kHz

enum SegmentType : quint8 {
    PaletteDefinition = 0x14,     // PDS
    ObjectDefinition = 0x15,      // ODS
    PresentationComposition = 0x16, // PCS
    WindowDefinition = 0x17,      // WDS
    EndOfDisplaySet = 0x80        // END
};

// composition_state, the top two bits of its byte
enum CompositionState : quint8 {
    NormalCase = 0x00,
    AcquisitionPoint = 0x40,
    EpochStart = 0x80
};
constexpr quint8 compositionStateMask = 0xC0;
constexpr quint8 paletteUpdateFlag = 0x80;

// Presentation composition payload: fixed part, then composition objects.
namespace pcs {
constexpr int videoWidth = 0;        // u16
constexpr int videoHeight = 2;       // u16
constexpr int frameRate = 4;         // u8
constexpr int compositionNumber = 5; // u16
constexpr int compositionState = 7;  // u8
constexpr int paletteUpdate = 8;     // u8
constexpr int paletteId = 9;         // u8
constexpr int objectCount = 10;      // u8
constexpr int fixedSize = 11;
// One composition object: object_id u16, window_id u8, flags u8, x u16, y u16, then
// the cropping rectangle (4 x u16) when the cropped flag is set.
constexpr int objectSize = 8;
constexpr int croppedObjectSize = 16;
constexpr quint8 objectCroppedFlag = 0x80;
} // namespace pcs

// Window definition payload: number_of_windows u8, then windows of window_id u8, x, y,
// width, height (u16 each).
namespace wds {
constexpr int windowSize = 9;
}

// Palette definition payload: palette_id u8, palette_version u8, entries.
namespace pds {
constexpr int headerSize = 2;
}

// Object definition payload: object_id u16, object_version u8, sequence flags u8; the first
// fragment of an object goes on with its data length (u24), width and height.
namespace ods {
constexpr int headerSize = 4;
constexpr quint8 firstInSequence = 0x80;
constexpr quint8 lastInSequence = 0x40;
}

struct SegmentHeader
{
    quint32 pts = 0;
    quint32 dts = 0;
    quint8 type = 0;
    quint16 size = 0; // payload bytes after the header
};

inline quint16 u16At(const char *p) { return quint16((uchar(p[0]) << 8) | uchar(p[1])); }
inline quint32 u32At(const char *p)
{
    return (quint32(uchar(p[0])) << 24) | (quint32(uchar(p[1])) << 16) | (quint32(uchar(p[2])) << 8) | uchar(p[3]);
}
void putU16(char *p, quint16 value);
void putU32(char *p, quint32 value);

// False when the bytes don't start with "PG".
bool readSegmentHeader(const char *bytes, SegmentHeader &header);
// The 13 header bytes.
QByteArray segmentHeaderBytes(const SegmentHeader &header);

// A short name for a refusal line: "presentation composition", ...
const char *segmentTypeName(quint8 type);

} // namespace pgs
