// The walk over the start codes of a count that also gathers the stream's structure.
#pragma once

#include "frameformat.h"
#include "searchbuffer.h"
#include "streamstructure.h"

#include <QByteArray>

// Searches every start code 00 00 01: those of the row's pattern go to the count's examination
// as a plain count hands them over, consuming what it consumes, so the count and the buffer cap
// come out as without the structure; every start code goes to the structure's examination
// first. A unit whose structure fields the block cuts is searched again after the next block.
class StructuredScan
{
public:
    StructuredScan(const FrameFormat &format, StartCodeExaminer &count,
                   StructureExaminer &structure);

    // Examines the buffer's unsearched bytes; called where a plain count examines.
    void examine(SearchBuffer &buffer);
    // After a completed scan: examines a unit left waiting for bytes the input did not have.
    void examineRestAtEnd();

private:
    struct Stop
    {
        int consumedTo; // -1 when nothing was consumed
        int resumeAt;
        bool waitsForStructure;
    };
    Stop walk(const uchar *data, int from, int end, bool atEnd);

    const FrameFormat &m_format;
    StartCodeExaminer &m_count;
    StructureExaminer &m_structure;
    QByteArray m_rest; // the last block's bytes from a unit waiting for its structure fields
};
