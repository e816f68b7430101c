#include "formats/structuredscan.h"

#include <algorithm>

namespace {
// 00 00 01 and the byte after it, which tells a row's pattern from other start codes.
constexpr int startCodeWithValue = 4;
// Bytes of the next block put after a waiting unit: more than any structure reads from a
// start code. A block that brings fewer ends the input.
constexpr int waitingUnitReach = 8192;
// The most bytes after a block's last slice that MPEG-2's walk keeps for the next block.
constexpr int keptAfterLastSlice = 65536;
} // namespace

StructuredScan::StructuredScan(const StartCodePattern &counted, int examinedLength,
                               FrameCounter &count, StructureReader &structure)
    : m_counted(counted), m_examinedLength(examinedLength), m_count(count), m_structure(structure)
{
    m_searchesValues =
        counted.length == StartCodeValues::length && structure.readValues(m_values);
    if (m_searchesValues) {
        m_values.contains[counted.suffix] = true;
        // The counted start codes are never taken for slices.
        if (counted.suffix != 0 && counted.suffix < m_values.slicesBelow)
            m_values.slicesBelow = counted.suffix;
    }
}

void StructuredScan::walkUnits(SearchBuffer &buffer)
{
    const uchar *data = buffer.data();
    const int end = buffer.end();
    if (!m_waiting.isEmpty())
        examineWaiting(data + end - buffer.lastRead(), buffer.lastRead());
    const Stop stop = looksBack() ? walkLookingBack(buffer, buffer.searchFrom(), end)
                                  : walk(buffer, buffer.searchFrom(), end);
    if (stop.consumedTo >= 0)
        buffer.consumeTo(stop.consumedTo);
    buffer.resumeSearchAt(stop.resumeAt);
    if (stop.waitingFrom >= 0) {
        m_rest = QByteArray(reinterpret_cast<const char *>(data) + stop.waitingFrom,
                            end - stop.waitingFrom);
        for (int &position : m_waiting)
            position -= stop.waitingFrom;
    }
}

void StructuredScan::readWaitingAtEnd()
{
    examineWaiting(nullptr, 0);
}

void StructuredScan::examineWaiting(const uchar *next, int size)
{
    const QByteArray joined =
        m_rest + QByteArray(reinterpret_cast<const char *>(next), std::min(size, waitingUnitReach));
    const auto *data = reinterpret_cast<const uchar *>(joined.constData());
    for (int position : m_waiting)
        m_structure.readUnit(data, position, joined.size(), true);
    m_waiting.clear();
    m_rest.clear();
}

StructuredScan::Stop StructuredScan::walk(const SearchBuffer &buffer, int from, int end)
{
    const uchar *data = buffer.data();
    // Kept in registers across the examinations' calls.
    const bool everyOneCounted = m_counted.length == anyStartCode.length;
    const uchar countedValue = m_counted.suffix;
    const int examinedLength = m_examinedLength;
    StructureReader &structure = m_structure;
    FrameCounter &counter = m_count;
    int consumedTo = -1;
    int waitingFrom = -1;
    // Start codes are found many at a time, as in a plain count; those inside a unit the count
    // has already taken in are passed over.
    constexpr int batch = 64;
    int found[batch];
    int searchedFrom = from;
    for (;;) {
        const int count =
            m_searchesValues
                ? buffer.findStartCodesAmong(searchedFrom, end, m_values, found, batch)
                : buffer.findStartCodes(searchedFrom, end, anyStartCode, found, batch);
        for (int i = 0; i < count; ++i) {
            const int position = found[i];
            if (position < from)
                continue;
            if (position + startCodeWithValue > end)
                return {consumedTo, position, waitingFrom};
            const bool isCounted =
                everyOneCounted || data[position + anyStartCode.length] == countedValue;
            // As the plain count: a counted start code waits until its examined bytes are read.
            if (isCounted && position + examinedLength > end)
                return {consumedTo, position, waitingFrom};
            if (waitingFrom < 0 && !structure.readUnit(data, position, end, false))
                waitingFrom = position;
            if (waitingFrom >= 0)
                m_waiting << position;
            if (isCounted) {
                from = counter.takeUnit(data, position);
                consumedTo = from;
            } else {
                // No start code begins in the two bytes after 00 00 01.
                from = position + anyStartCode.length;
            }
        }
        if (count < batch)
            break;
        searchedFrom = std::max(found[batch - 1] + 1, from);
    }
    const int searchedLength = m_searchesValues ? StartCodeValues::length : anyStartCode.length;
    return {consumedTo, std::max(from, end - (searchedLength - 1)), waitingFrom};
}

StructuredScan::Stop StructuredScan::walkLookingBack(const SearchBuffer &buffer, int from,
                                                     int end)
{
    const uchar *data = buffer.data();
    const StartCodePattern &counted = m_counted;
    const int examinedLength = m_examinedLength;
    StructureReader &structure = m_structure;
    FrameCounter &counter = m_count;
    int consumedTo = -1;
    int waitingFrom = -1;
    int lookedFrom = from; // the structure has had every start code of the set before this
    constexpr int batch = 64;
    int found[batch];
    int searchedFrom = from;
    for (;;) {
        const int count = buffer.findStartCodes(searchedFrom, end, counted, found, batch);
        for (int i = 0; i < count; ++i) {
            const int position = found[i];
            if (position < from)
                continue;
            lookBack(buffer, lookedFrom, position, end, waitingFrom);
            lookedFrom = position;
            // As the plain count: a counted start code waits until its examined bytes are read.
            if (position + examinedLength > end)
                return {consumedTo, position, waitingFrom};
            if (waitingFrom < 0 && !structure.readUnit(data, position, end, false))
                waitingFrom = position;
            if (waitingFrom >= 0)
                m_waiting << position;
            from = counter.takeUnit(data, position);
            consumedTo = from;
            lookedFrom = from;
        }
        if (count < batch)
            break;
        searchedFrom = std::max(found[batch - 1] + 1, from);
    }
    // The bytes after the block's last slice are kept for the next block, whose first counted
    // start code looks back over them, so that what the structure is handed does not depend on
    // where blocks end. More than a slice or a few headers take there (a damaged stream) are
    // handed over now instead, so that memory stays bounded.
    const int resumeAt = std::max(from, end - (StartCodeValues::length - 1));
    const int slice = buffer.findLastStartCodeBelow(lookedFrom, end, m_values.slicesBelow);
    const int kept = slice >= 0 ? slice + StartCodeValues::length : lookedFrom;
    if (end - kept > keptAfterLastSlice) {
        handOver(buffer, kept, end, end, waitingFrom);
        return {consumedTo, resumeAt, waitingFrom};
    }
    return {consumedTo, std::min(kept, resumeAt), waitingFrom};
}

void StructuredScan::lookBack(const SearchBuffer &buffer, int from, int before, int end,
                              int &waitingFrom)
{
    const int slice = buffer.findLastStartCodeBelow(from, before, m_values.slicesBelow);
    // No start code begins in the three bytes after a slice's 00 00 01.
    handOver(buffer, slice >= 0 ? slice + StartCodeValues::length : from, before, end, waitingFrom);
}

void StructuredScan::handOver(const SearchBuffer &buffer, int from, int before, int end,
                              int &waitingFrom)
{
    const uchar *data = buffer.data();
    int searchedFrom = from;
    constexpr int batch = 64;
    int found[batch];
    for (;;) {
        const int count =
            buffer.findStartCodesAmong(searchedFrom, before, m_values, found, batch);
        for (int i = 0; i < count; ++i) {
            if (waitingFrom < 0 && !m_structure.readUnit(data, found[i], end, false))
                waitingFrom = found[i];
            if (waitingFrom >= 0)
                m_waiting << found[i];
        }
        if (count < batch)
            return;
        searchedFrom = found[batch - 1] + 1;
    }
}
