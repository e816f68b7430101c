// The program tables of a transport stream: sections gathered from packets, the PAT's first
// program and the PMT's video stream.
#pragma once

#include <QtGlobal>

#include <array>

// Gathers the sections of one PID from the payloads of its packets.
class SectionAssembler
{
public:
    // Takes in one packet's payload; calls `complete(section, size)` for each whole section.
    template <typename Complete>
    void take(const uchar *payload, int size, bool unitStart, Complete complete);
    void reset() { m_need = 0; }

private:
    // Appends up to what the open section still needs; returns the bytes taken.
    int append(const uchar *bytes, int size);
    // Opens sections from `bytes` on, calling `complete` for each that ends there.
    template <typename Complete>
    void open(const uchar *bytes, int size, Complete complete);

    std::array<uchar, 1024> m_section{};
    int m_have = 0;
    int m_need = 0; // 0 when no section is open
};

// Whether a whole section's CRC (MPEG-2's CRC-32, over the section with its CRC) is right.
bool sectionCrcHolds(const uchar *section, int size);

// The PMT PID of the PAT's first program, or -1 where the section is no valid current PAT.
int firstProgramPmtPid(const uchar *section, int size);

// A stream of a PMT: its type and PID.
struct PmtStream
{
    int type = -1;
    int pid = -1;
};

// Whether the stream type is a video stream (of any codec, counted or not).
bool isVideoStreamType(int type);

// The PMT's first video stream; type -1 where it names none or is no valid current PMT.
PmtStream firstVideoStream(const uchar *section, int size);

template <typename Complete>
void SectionAssembler::take(const uchar *payload, int size, bool unitStart, Complete complete)
{
    if (!unitStart) {
        if (m_need && append(payload, size) && m_have == m_need) {
            m_need = 0;
            complete(m_section.data(), m_have);
        }
        return;
    }
    if (size < 1)
        return;
    const int pointer = payload[0];
    if (1 + pointer > size) {
        m_need = 0;
        return;
    }
    if (m_need) {
        append(payload + 1, pointer);
        if (m_have == m_need)
            complete(m_section.data(), m_have);
        m_need = 0;
    }
    open(payload + 1 + pointer, size - 1 - pointer, complete);
}

template <typename Complete>
void SectionAssembler::open(const uchar *bytes, int size, Complete complete)
{
    // Sections follow one another until the stuffing (0xFF) or the packet's end.
    while (size >= 3 && bytes[0] != 0xFF) {
        const int need = 3 + ((bytes[1] & 0x0F) << 8 | bytes[2]);
        if (need > int(m_section.size()))
            return;
        m_need = need;
        m_have = 0;
        const int taken = append(bytes, size);
        if (m_have < m_need)
            return;
        m_need = 0;
        complete(m_section.data(), m_have);
        bytes += taken;
        size -= taken;
    }
}
