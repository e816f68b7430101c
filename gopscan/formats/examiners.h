// The two examinations a codec provides for one count: the frame count, which takes in the units
// at the start codes of the codec's pattern, and the structure, which reads the headers of the
// units it names.
#pragma once

#include "report/streamstructure.h"
#include "scan/searchbuffer.h"
#include "scan/startcodesearch.h"
#include "scan/startcodewalk.h"

#include <memory>

#include <QtGlobal>

// What a codec makes of the start codes found in one count.
class FrameCounter
{
public:
    virtual ~FrameCounter() = default;
    // Takes in every start code in the buffer's unconsumed bytes whose first `examinedLength`
    // bytes have been read, consuming what it has taken in. A codec implements it through
    // StartCodeWalk (scan/startcodewalk.h) with takeUnit.
    virtual void countUnits(SearchBuffer &buffer, const StartCodePattern &pattern,
                            int examinedLength) = 0;
    // Takes in the unit whose start code begins at `position` and returns the index the next
    // search starts at; the structured scan calls it for each counted start code it hands over.
    virtual int takeUnit(const uchar *data, int position) = 0;
    // After a completed scan: prints what the codec reports at the end and returns the count.
    virtual qint64 finish() = 0;
};

// The frame count of a codec whose `takeUnit(data, position)` takes in the unit whose start code
// begins at `position` and returns the index the next search starts at. The codec's own
// takeUnit is called directly (qualified) for each start code, without a virtual call.
template <typename Format>
class StartCodeWalk : public FrameCounter
{
public:
    void countUnits(SearchBuffer &buffer, const StartCodePattern &pattern,
                    int examinedLength) final
    {
        Format &format = static_cast<Format &>(*this);
        const uchar *data = buffer.data();
        walkStartCodes(buffer, pattern, examinedLength,
                       [&](int position) { return format.Format::takeUnit(data, position); });
    }
};

// What a codec makes of the start codes of one count for its structure.
class StructureReader
{
public:
    virtual ~StructureReader() = default;
    // Reads the unit whose start code 00 00 01 begins at `position` of `data`; the bytes before
    // `end` have been read, the one after the start code among them. When the fields it reads
    // reach past `end` it takes nothing in and returns false, unless `atEnd` says that the
    // input ends there: then the missing bytes read as zeros.
    virtual bool readUnit(const uchar *data, int position, int end, bool atEnd) = 0;
    // Where the value after 00 00 01 tells which units it reads: puts those values into
    // `values` and returns true; the walk then hands over no other start codes, whose
    // reading would take nothing in. False when units of any start code may be read.
    virtual bool readValues(StartCodeValues & /*values*/) const { return false; }
    // The structure after the last unit.
    virtual StreamStructure finish() = 0;
    // The tally the frames go to.
    virtual StructureTally &tally() = 0;
};
