#include "tssections.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int patTableId = 0x00;
constexpr int pmtTableId = 0x02;
constexpr int crcSize = 4;

// The section's table, with the syntax indicator and current_next_indicator set and its length
// right; false for one to pass over.
bool isCurrentSection(const uchar *section, int size, int tableId, int fewest)
{
    return size >= fewest && section[0] == tableId && (section[1] & 0x80) && (section[5] & 0x01)
           && sectionCrcHolds(section, size);
}

int pidAt(const uchar *bytes)
{
    return (bytes[0] & 0x1F) << 8 | bytes[1];
}

} // namespace

int SectionAssembler::append(const uchar *bytes, int size)
{
    const int taken = std::min(size, m_need - m_have);
    if (taken <= 0)
        return 0;
    std::memcpy(m_section.data() + m_have, bytes, size_t(taken));
    m_have += taken;
    return taken;
}

bool sectionCrcHolds(const uchar *section, int size)
{
    // The CRC of each byte value, made once at compile time.
    struct Table
    {
        quint32 values[256];
        constexpr Table() : values()
        {
            for (quint32 byte = 0; byte < 256; ++byte) {
                quint32 crc = byte << 24;
                for (int bit = 0; bit < 8; ++bit)
                    crc = (crc & 0x80000000) ? (crc << 1) ^ 0x04C11DB7 : crc << 1;
                values[byte] = crc;
            }
        }
    };
    static constexpr Table table;
    quint32 crc = 0xFFFFFFFF;
    for (int i = 0; i < size; ++i)
        crc = (crc << 8) ^ table.values[(crc >> 24) ^ section[i]];
    return crc == 0;
}

int firstProgramPmtPid(const uchar *section, int size)
{
    if (!isCurrentSection(section, size, patTableId, 8 + crcSize))
        return -1;
    for (int at = 8; at + 4 <= size - crcSize; at += 4) {
        const int program = section[at] << 8 | section[at + 1];
        if (program != 0) // 0 names the network PID
            return pidAt(section + at + 2);
    }
    return -1;
}

bool isVideoStreamType(int type)
{
    switch (type) {
    case 0x01: // MPEG-1
    case 0x02: // MPEG-2
    case 0x10: // MPEG-4 Part 2
    case 0x1B: // H.264
    case 0x1E: // auxiliary video
    case 0x1F: // H.264 SVC
    case 0x20: // H.264 MVC (a 3-D Blu-ray's second view)
    case 0x21: // JPEG 2000
    case 0x22: // MPEG-2 stereo additional view
    case 0x23: // H.264 stereo additional view
    case 0x24: // H.265
    case 0x25: // H.265 temporal subset
    case 0x26: // H.264 MVCD
    case 0x27: // H.265 with enhancement layers
    case 0x28:
    case 0x29:
    case 0x2A:
    case 0x2B:
    case 0x32: // JPEG XS
    case 0x33: // H.266
    case 0x34:
    case 0x42: // AVS
    case 0xD1: // Dirac
    case 0xD2: // AVS2
    case 0xD4: // AVS3
    case 0xEA: // VC-1
        return true;
    default:
        return false;
    }
}

PmtStream firstVideoStream(const uchar *section, int size)
{
    PmtStream stream;
    if (!isCurrentSection(section, size, pmtTableId, 12 + crcSize))
        return stream;
    const int end = size - crcSize;
    int at = 12 + ((section[10] & 0x0F) << 8 | section[11]);
    while (at + 5 <= end) {
        const int type = section[at];
        const int pid = pidAt(section + at + 1);
        if (isVideoStreamType(type)) {
            stream.type = type;
            stream.pid = pid;
            return stream;
        }
        at += 5 + ((section[at + 3] & 0x0F) << 8 | section[at + 4]);
    }
    return stream;
}
