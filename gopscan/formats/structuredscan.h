// The walk over the start codes of a count that also gathers the stream's structure.
#pragma once

#include "formats/examiners.h"
#include "scan/searchbuffer.h"
#include "scan/startcodesearch.h"

#include <QByteArray>
#include <QVector>

// Searches every start code 00 00 01, or only those that the count or the structure examines
// where the value after 00 00 01 tells. Those of the row's pattern go to the count's examination
// as a plain count hands them over, at the same time and consuming what it consumes, so the
// count, its lines and the buffer cap come out as without the structure. Every start code the
// walk meets goes to the structure's examination, in order; where a block ends inside the fields
// the structure reads, the structure of that unit and of the units after it in the block waits
// for the next block's first bytes, on a copy of the block's end.
class StructuredScan
{
public:
    // `counted` is the pattern the count searches and `examinedLength` the bytes from a
    // counted start code's first that it takes in.
    StructuredScan(const StartCodePattern &counted, int examinedLength, FrameCounter &count,
                   StructureReader &structure);

    // Examines the buffer's unsearched bytes; called where a plain count examines.
    void walkUnits(SearchBuffer &buffer);
    // After a completed scan: the waiting units, their missing bytes read as zeros.
    void readWaitingAtEnd();

private:
    struct Stop
    {
        int consumedTo; // -1 when nothing was consumed
        int resumeAt;
        int waitingFrom; // the first unit whose structure waits; -1 for none
    };
    Stop walk(const SearchBuffer &buffer, int from, int end);
    // MPEG-2's walk: the count's own search, which meets no slice, and before each counted start
    // code and at the block's end, the set's start codes after the last slice before it, found
    // by a search back from there. A valid stream has the headers the structure reads only
    // there: between a picture's last slice and the next extension.
    Stop walkLookingBack(const SearchBuffer &buffer, int from, int end);
    // Hands the set's start codes in [from, before) after the last slice there to the structure.
    void lookBack(const SearchBuffer &buffer, int from, int before, int end,
                  int &waitingFrom);
    // Hands the set's start codes in [from, before) to the structure, in order.
    void handOver(const SearchBuffer &buffer, int from, int before, int end,
                  int &waitingFrom);
    // The set tells slices apart (MPEG-2): the walk looks back from the counted start codes.
    bool looksBack() const { return m_searchesValues && m_values.slicesBelow > 1; }
    // The waiting units, on the copy followed by `size` bytes at `next`.
    void examineWaiting(const uchar *next, int size);

    const StartCodePattern m_counted;
    const int m_examinedLength;
    FrameCounter &m_count;
    StructureReader &m_structure;
    // With a four-byte pattern counted and a structure that reads units by start code value,
    // only start codes of those values and the counted one are searched.
    bool m_searchesValues = false;
    StartCodeValues m_values;
    QByteArray m_rest;          // the block's bytes from the first waiting unit on
    QVector<int> m_waiting;     // the waiting units' positions in m_rest
};
