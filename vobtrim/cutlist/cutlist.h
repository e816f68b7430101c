// Cut ranges as the cut list gives them, and the search for the range that holds a time.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// One item of the cut list, "start-end", in seconds. Holds start <= t < end, or every t from
// start on when the range reaches to the end of the input (openEnd; end is then unused).
struct CutRange
{
    double start = 0.0;
    double end = 0.0;
    bool openEnd = false;

    bool holds(double time) const { return start <= time && (openEnd || time < end); }
    // What the range adds to the length of the cut; an open range stands last in its list.
    double length() const { return openEnd ? 0.0 : end - start; }
};

// Start and end of a cut list item: an exact item (keptranges.h) rounded to whole
// milliseconds, else the first two parts at "-", trimmed, read as time codes; nothing is
// validated.
CutRange cutRangeOf(const QString &item);

QVector<CutRange> cutRangesOf(const QStringList &cutList);

// Which range of a cut list holds a time. Every kept and every dropped entry
// asks, and lists have hundreds of ranges: ranges that don't overlap (the
// usual list, in any order) are found by binary search, overlapping ones by
// going through the list in order.
class CutRangeFinder
{
public:
    explicit CutRangeFinder(const QVector<CutRange> &list);

    // Index of the first range in list order that holds the time, or -1.
    int holderOf(double time) const;
    // The lengths of the ranges before the index summed in list order; of all
    // ranges for -1.
    double durationBefore(int index) const;
    const CutRange &range(int index) const { return ranges.at(index); }

private:
    QVector<CutRange> ranges;
    QVector<double> precedingDurations; // one more than ranges: the last is the sum of all
    QVector<int> byStart;               // ranges that hold any time, by start; empty when some overlap
    bool overlapping = false;
};
