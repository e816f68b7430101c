/*
 * Runs one pass over the search buffer that serves both the count and the structure examiner. walk
 * finds each 00 00 01 and offers it to the structure examiner first. Counted ones then go to the
 * count examiner, whose return value is both where the search continues and how far the buffer may
 * be consumed. examine applies walk's Stop to the buffer. When the structure examiner asked for
 * more bytes, examine keeps a copy of the block from that start code, which examineRestAtEnd
 * replays once with atEnd set and then drops.
 */
#include "structuredscan.h"

#include "startcodesearch.h"

#include <algorithm>

namespace {
// 00 00 01 and the byte after it, which tells a row's pattern from other start codes.
constexpr int startCodeWithValue = 4;
} // namespace

StructuredScan::StructuredScan(const FrameFormat &format, StartCodeExaminer &count,
                               StructureExaminer &structure)
    : m_format(format), m_count(count), m_structure(structure)
{
}

void StructuredScan::examine(SearchBuffer &buffer)
{
    const uchar *data = buffer.data();
    const Stop stop = walk(data, buffer.searchFrom(), buffer.end(), false);
    if (stop.consumedTo >= 0)
        buffer.consumeTo(stop.consumedTo);
    buffer.resumeSearchAt(stop.resumeAt);
    // The copy starts at resumeAt, the start code the structure examiner refused, so the replay at
    // the end sees that whole unit.
    if (stop.waitsForStructure)
        m_rest = QByteArray(reinterpret_cast<const char *>(data) + stop.resumeAt,
                            buffer.end() - stop.resumeAt);
    else
        m_rest.clear();
}

void StructuredScan::examineRestAtEnd()
{
    if (m_rest.isEmpty())
        return;
    // The Stop is ignored: after the last block there is no buffer to consume or resume, only the
    // structure left to gather.
    walk(reinterpret_cast<const uchar *>(m_rest.constData()), 0, m_rest.size(), true);
    m_rest.clear();
}

StructuredScan::Stop StructuredScan::walk(const uchar *data, int from, int end, bool atEnd)
{
    const StartCodePattern &counted = m_format.searched;
    int consumedTo = -1;
    for (;;) {
        const int position = findStartCode(data, from, end, anyStartCode);
        if (position < 0)
            return {consumedTo, std::max(from, end - (anyStartCode.length - 1)), false};
        if (position + startCodeWithValue > end)
            return {consumedTo, position, false};
        const bool isCounted = counted.length == anyStartCode.length
                               || data[position + anyStartCode.length] == counted.suffix;
        // As the plain count: a counted start code waits until its examined bytes are read.
        if (isCounted && position + m_format.examinedLength > end)
            return {consumedTo, position, false};
        if (!m_structure.examine(data, position, end, atEnd))
            return {consumedTo, position, true};
        if (isCounted) {
            from = m_count.examine(data, position);
            consumedTo = from;
        } else {
            // No start code begins in the two bytes after 00 00 01.
            from = position + anyStartCode.length;
        }
    }
}
