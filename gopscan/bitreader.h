// Reads the first fields of a unit after its start code, bit by bit, within the bytes read so far.
#pragma once

#include <QtGlobal>

#include <cstring>

// Reads from `from` up to `end`; past `end` it reads zero bits and remembers that it did.
// With `removeEmulationPrevention` a 03 after two zero bytes is skipped, as in H.264, H.265 and
// VC-1 units, and a byte below 03 there ends the unit (the next start code, or trailing zero
// bytes): from there on it reads zero bits, which is not reading past `end`. MPEG-2 and MPEG-4
// Part 2 have no such bytes.
class BitReader
{
public:
    BitReader(const uchar *data, int from, int end, bool removeEmulationPrevention)
        : m_data(data), m_index(from), m_end(end), m_removeEmulationPrevention(removeEmulationPrevention)
    {
    }

    // The next `count` bits (at most 32), first bit highest.
    quint32 bits(int count)
    {
        quint32 value = 0;
        while (count > 0) {
            if (m_bitsLeft == 0) {
                m_byte = nextByte();
                m_bitsLeft = 8;
            }
            // As many of the current byte's bits as the field still takes, at once.
            const int taken = count < m_bitsLeft ? count : m_bitsLeft;
            m_bitsLeft -= taken;
            value = (value << taken) | ((quint32(m_byte) >> m_bitsLeft) & ((1u << taken) - 1));
            count -= taken;
        }
        return value;
    }
    bool flag() { return bit() != 0; }

    // ue(v): an Exp-Golomb code; more than 31 leading zeros read as the largest value.
    quint32 unsignedExpGolomb()
    {
        int zeros = 0;
        while (bit() == 0) {
            if (++zeros > 31 || m_pastEnd)
                return 0xffffffffu;
        }
        return zeros == 0 ? 0 : (1u << zeros) - 1 + bits(zeros);
    }
    // se(v).
    qint64 signedExpGolomb()
    {
        const quint32 code = unsignedExpGolomb();
        return (code & 1) ? qint64(code / 2) + 1 : -qint64(code / 2);
    }

    // Skips `count` bytes' worth of bits; byte by byte where it stands on a byte boundary.
    void skipBytes(quint32 count)
    {
        if (m_bitsLeft != 0) {
            for (quint32 i = 0; i < count && !m_pastEnd; ++i)
                bits(8);
            return;
        }
        while (count > 0 && !m_pastEnd && !m_unitEnded) {
            if (m_zeros == 0 && m_index < m_end) {
                // The bytes before the next zero byte hold neither an emulation prevention byte
                // nor the unit's end: they are passed over at once.
                const quint32 available = quint32(m_end - m_index);
                const quint32 reach = count < available ? count : available;
                const void *zero = std::memchr(m_data + m_index, 0, reach);
                const quint32 run =
                    zero ? quint32(static_cast<const uchar *>(zero) - (m_data + m_index)) : reach;
                m_index += int(run);
                count -= run;
                if (count == 0)
                    return;
            }
            nextByte();
            --count;
        }
    }

    // Whether a read reached past `end`.
    bool pastEnd() const { return m_pastEnd; }
    // Whether nothing but zero bits is left: past `end`, or past the end of the unit.
    bool exhausted() const { return m_pastEnd || m_unitEnded; }

private:
    int bit()
    {
        if (m_bitsLeft == 0) {
            m_byte = nextByte();
            m_bitsLeft = 8;
        }
        --m_bitsLeft;
        return (m_byte >> m_bitsLeft) & 1;
    }

    uchar nextByte()
    {
        if (m_unitEnded)
            return 0;
        if (m_index >= m_end) {
            m_pastEnd = true;
            return 0;
        }
        uchar byte = m_data[m_index++];
        if (m_removeEmulationPrevention && m_zeros >= 2) {
            if (byte < 3) {
                m_unitEnded = true;
                return 0;
            }
            if (byte == 3) {
                m_zeros = 0;
                if (m_index >= m_end) {
                    m_pastEnd = true;
                    return 0;
                }
                byte = m_data[m_index++];
            }
        }
        m_zeros = byte == 0 ? m_zeros + 1 : 0;
        return byte;
    }

    const uchar *m_data;
    int m_index;
    int m_end;
    bool m_removeEmulationPrevention;
    bool m_pastEnd = false;
    bool m_unitEnded = false;
    int m_zeros = 0;
    uchar m_byte = 0;
    int m_bitsLeft = 0;
};
