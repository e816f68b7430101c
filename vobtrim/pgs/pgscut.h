// The cut of a PGS stream as values: which display sets go out, in which order, moved by
// how many ticks, which carry definitions that the decoder would otherwise lack there, and
// which new sets clear the screen where a kept subtitle must end. Nothing is read or written
// here; pgswriter turns the values into bytes.
#pragma once

#include "pgs/displaysets.h"

#include <QByteArray>
#include <QVector>

class CutPlan;

namespace pgs {

struct OutputSet
{
    enum Kind {
        InputSet,   // an input set, its times moved by shift
        NewClearing // a set that clears the screen at pts, ending subtitle `set`
    };
    Kind kind = InputSet;
    int set = -1;
    qint64 shift = 0;
    quint32 pts = 0; // moved presentation time of its composition
    quint32 dts = 0;
    // An input set that follows something other than its input predecessor starts a run.
    // Its composition is rewritten when it becomes an epoch start (the first set of a cut
    // that drops the stream's start), drops a palette-only flag, or carries definitions: the
    // windows, palettes and objects it and the rest of its run show that only sets before
    // the run defined, where the decoder would hold something else there.
    bool rewritten = false;
    bool becomesEpochStart = false;
    QByteArray carriedWindows;     // window records
    QVector<int> carriedDefinitions; // palettes and objects, indexes into PgsStream::definitions
};

} // namespace pgs

Q_DECLARE_TYPEINFO(pgs::OutputSet, Q_MOVABLE_TYPE);

namespace pgs {

struct PgsCut
{
    QVector<OutputSet> sets;
    qint64 kept = 0;
    qint64 total = 0;      // display sets that show objects
    bool pastMaxTime = false; // a moved time doesn't fit in 32 bits: nothing may be written
    StreamProblem problem; // a count the output can't hold: nothing may be written
};

// Cuts the sets by the plan (in 90 kHz ticks).
PgsCut cutDisplaySets(const PgsStream &stream, const CutPlan &plan);

// A moved timestamp: a DTS of 0 stays 0, none falls below 0, a DTS never passes its PTS.
qint64 movedPts(quint32 pts, qint64 shift);
qint64 movedDts(quint32 dts, qint64 shift, qint64 movedPtsOfSegment);

} // namespace pgs
