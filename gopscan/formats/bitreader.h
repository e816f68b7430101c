// Reads the first fields of a unit after its start code, bit by bit, within the bytes read so far.
#pragma once

#include <QtAlgorithms>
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

    // The next `count` bits, first bit highest; of a longer field its last 32.
    quint32 bits(int count)
    {
        while (count > 32) {
            const int part = count - 32 < 32 ? count - 32 : 32;
            take(part);
            count -= part;
        }
        return take(count);
    }
    bool flag() { return bit() != 0; }

    // ue(v): an Exp-Golomb code; more than 31 leading zeros read as the largest value. The
    // leading zeros are counted a run of cached bits at a time; bytes are fetched only where
    // a bit at a time would fetch them, and as many bits are consumed.
    quint32 unsignedExpGolomb()
    {
        int zeros = 0;
        for (;;) {
            if (m_bitsLeft == 0)
                fetch();
            const quint64 window = m_cache & ((quint64(1) << m_bitsLeft) - 1);
            if (window != 0) {
                // A fetched byte past `end` is zero, so the window is all before it.
                const int lead = m_bitsLeft - (64 - int(qCountLeadingZeroBits(window)));
                if (zeros + lead > 31) {
                    m_bitsLeft -= 32 - zeros;
                    return 0xffffffffu;
                }
                zeros += lead;
                m_bitsLeft -= lead + 1;
                break;
            }
            // Zeros to the window's end: a bit at a time stops at the first one past `end`
            // and at the 32nd.
            if (m_pastEnd) {
                --m_bitsLeft;
                return 0xffffffffu;
            }
            if (zeros + m_bitsLeft > 31) {
                m_bitsLeft -= 32 - zeros;
                return 0xffffffffu;
            }
            zeros += m_bitsLeft;
            m_bitsLeft = 0;
        }
        return zeros == 0 ? 0 : (1u << zeros) - 1 + take(zeros);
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
        if (m_bitsLeft == 0)
            fetch();
        --m_bitsLeft;
        return int(m_cache >> m_bitsLeft) & 1;
    }

    // Up to 32 bits; a byte is fetched only when the bits cached do not reach.
    quint32 take(int count)
    {
        while (m_bitsLeft < count)
            fetch();
        m_bitsLeft -= count;
        return quint32((m_cache >> m_bitsLeft) & ((quint64(1) << count) - 1));
    }

    void fetch()
    {
        m_cache = (m_cache << 8) | nextByte();
        m_bitsLeft += 8;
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
    quint64 m_cache = 0; // its last m_bitsLeft bits are the next ones to read
    int m_bitsLeft = 0;
};

// The first fields after `from` read from its next four bytes at once: where those lie before
// `end` and hold no two zero bytes in a row, a BitReader that starts at `from` with removal of
// emulation prevention bytes reads them as they are (and one without removal always does). Each
// field costs a few instructions. A field that reaches past the four bytes turns ok() false and
// reads as 0; the caller then reads the fields with a BitReader.
class QuickBits
{
public:
    QuickBits(const uchar *data, int from, int end)
    {
        if (from + 4 > end)
            return;
        const uchar *at = data + from;
        if ((at[0] | at[1]) == 0 || (at[1] | at[2]) == 0 || (at[2] | at[3]) == 0)
            return;
        m_word = quint64(at[0]) << 56 | quint64(at[1]) << 48 | quint64(at[2]) << 40
                 | quint64(at[3]) << 32;
        m_ok = true;
    }

    bool ok() const { return m_ok; }

    // The next `count` bits (at most 32).
    quint32 bits(int count)
    {
        if (count == 0)
            return 0;
        if (m_used + count > wordBits) {
            m_ok = false;
            return 0;
        }
        const quint32 value = quint32((m_word << m_used) >> (64 - count));
        m_used += count;
        return value;
    }
    bool flag() { return bits(1) != 0; }

    // ue(v): the leading zeros counted at once.
    quint32 unsignedExpGolomb()
    {
        const quint64 rest = m_word << m_used;
        const int length = rest == 0 ? wordBits + 1 : 2 * int(qCountLeadingZeroBits(rest)) + 1;
        if (m_used + length > wordBits) {
            m_ok = false;
            return 0;
        }
        m_used += length;
        return quint32(rest >> (64 - length)) - 1;
    }

private:
    static constexpr int wordBits = 32;
    quint64 m_word = 0; // the four bytes in the top half
    int m_used = 0;
    bool m_ok = false;
};
