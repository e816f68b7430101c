// The rule every one-file format cuts by, in the format's own integer unit (1 per ms for
// SRT and WebVTT, 90 per ms for PGS): a subtitle is kept when its start t lies in a range
// (start <= t < end, or start <= t for a range open to the end of the input) and moves to t - range start + the summed lengths of the ranges listed
// before the first range in list order that holds it. Exact: every value is an integer.
#pragma once

#include "cutlist/cutlist.h"

#include <QStringList>
#include <QtGlobal>

// Where one subtitle goes.
struct Placement
{
    bool kept = false;
    int range = -1;     // the range that keeps it, in list order
    qint64 start = 0;   // moved start
    qint64 end = 0;     // moved end, held inside the range and never before start
    bool openEnd = false; // the range reaches to the end of the input: the end is not held
};

class CutPlan
{
public:
    // cutList as the command line accepted it (every item a valid range or an exact item of
    // keptranges.h, converted here once into units, to the nearer unit).
    CutPlan(const QStringList &cutList, qint64 unitsPerMs);

    // The placement of a subtitle shown from start to end (in units).
    Placement place(qint64 start, qint64 end) const;
    // What a time inside the range moves by: new = old + shift.
    qint64 shiftOf(int range) const;
    // The range's start and end, in units, unmoved (an open range's end is its start).
    qint64 rangeStart(int range) const;
    qint64 rangeEnd(int range) const;
    int rangeCount() const;

private:
    QVector<CutRange> units; // ranges in units, held exactly (integers below 2^53)
    CutRangeFinder finder;
};

// Milliseconds of a valid hh:mm:ss:zzz time code of the cut list.
qint64 cutListMilliseconds(const QString &timeCode);
