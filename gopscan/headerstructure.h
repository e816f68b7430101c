// The structure examiner of a format whose headers follow four-byte start codes (MPEG-2, VC-1,
// MPEG-4 Part 2): it picks the header by the format's table, waits until the bytes the table
// gives are read, and hands a reader of them to the format.
#pragma once

#include "bitreader.h"
#include "streamstructure.h"

#include <cstddef>

class HeaderStructure : public StructureExaminer
{
public:
    bool examine(const uchar *data, int position, int end, bool atEnd) final
    {
        const uchar code = data[position + 3];
        int length = 0;
        for (std::size_t i = 0; i < m_headerCount && length == 0; ++i) {
            if (code >= m_headers[i].first && code <= m_headers[i].last)
                length = m_headers[i].bytes;
        }
        if (length == 0)
            return true;
        const int from = position + startCodeLength;
        if (from + length > end && !atEnd)
            return false;
        BitReader reader(data, from, end, m_removeEmulationPrevention);
        return readHeader(code, reader, atEnd);
    }

protected:
    template <std::size_t count>
    HeaderStructure(const HeaderBytes (&headers)[count], bool removeEmulationPrevention)
        : m_headers(headers)
        , m_headerCount(count)
        , m_removeEmulationPrevention(removeEmulationPrevention)
    {
    }

    // Takes in the header after start code `code`; false (before taking anything in) when it
    // needs bytes beyond those read so far and more may come (not atEnd).
    virtual bool readHeader(uchar code, BitReader &reader, bool atEnd) = 0;

private:
    static constexpr int startCodeLength = 4; // 00 00 01 and the start code value

    const HeaderBytes *m_headers;
    std::size_t m_headerCount;
    bool m_removeEmulationPrevention;
};
