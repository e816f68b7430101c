// The structure reader of a format whose headers follow four-byte start codes (MPEG-2, VC-1,
// MPEG-4 Part 2): it picks the header by the format's table, waits until the bytes the table
// gives are read, and hands a reader of them to the format: `Format::readHeader(code, reader,
// atEnd)`, called directly (the reader stays in registers) rather than through a virtual call.
#pragma once

#include "formats/bitreader.h"
#include "formats/examiners.h"

#include <array>
#include <cstddef>

// A header a structure reader reads after start codes first..last, and the bytes after the
// start code it needs: one row per header in each format's table.
struct HeaderBytes
{
    uchar first;
    uchar last;
    int bytes;
};

template <typename Format>
class HeaderStructure : public StructureReader
{
public:
    bool readUnit(const uchar *data, int position, int end, bool atEnd) final
    {
        const uchar code = data[position + 3];
        const int length = m_bytes[code];
        if (length == 0)
            return true;
        const int from = position + startCodeLength;
        if (from + length > end && !atEnd)
            return false;
        BitReader reader(data, from, end, m_removeEmulationPrevention);
        return static_cast<Format &>(*this).Format::readHeader(code, reader, atEnd);
    }

    bool readValues(StartCodeValues &values) const final
    {
        for (int code = 0; code < startCodeValues; ++code)
            values.contains[size_t(code)] = m_bytes[size_t(code)] != 0;
        values.slicesBelow = m_slicesEnd;
        return true;
    }

protected:
    // `Format::readHeader` takes in the header after start code `code`; false (before taking
    // anything in) when it needs bytes beyond those read so far and more may come (not atEnd).
    // Where the format's slices, many times as frequent as its headers, have the start codes
    // from 01 up to below `slicesEnd` (up to the table's first header there, if any), the walk
    // looks back from the counted start codes for the headers instead of meeting every slice.
    template <std::size_t count>
    HeaderStructure(const HeaderBytes (&headers)[count], bool removeEmulationPrevention,
                    int slicesEnd = 1)
        : m_removeEmulationPrevention(removeEmulationPrevention), m_slicesEnd(slicesEnd)
    {
        // Looked up by start code value: most start codes (slices) pass with one read.
        for (int code = 0; code < startCodeValues; ++code) {
            for (std::size_t i = 0; i < count && m_bytes[code] == 0; ++i) {
                if (code >= headers[i].first && code <= headers[i].last)
                    m_bytes[code] = headers[i].bytes;
            }
        }
        // A header there would be taken for a slice.
        for (int code = 1; code < m_slicesEnd; ++code) {
            if (m_bytes[code] != 0)
                m_slicesEnd = code;
        }
    }

private:
    static constexpr int startCodeLength = 4; // 00 00 01 and the start code value

    static constexpr int startCodeValues = 256;

    std::array<int, startCodeValues> m_bytes{}; // 0: a start code whose header is not read
    bool m_removeEmulationPrevention;
    int m_slicesEnd;
};
