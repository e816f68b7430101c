/*
 * Turns cut list items into ranges in seconds and finds, for a given time, the first range in list
 * order that holds it. CutRangeFinder keeps the ranges and the running sum of their lengths in
 * list order. It also keeps an index of ranges sorted by start, which holderOf searches by binary
 * search only while no two ranges overlap; otherwise it scans the list in order. durationBefore
 * gives how much cut output comes before a range's content.
 */
#include "cutlist/cutlist.h"

#include "cutlist/keptranges.h"
#include "cutlist/timecode.h"

#include <algorithm>

CutRange cutRangeOf(const QString &item)
{
    KeptRange exact;
    if (readExactItem(item, exact)) {
        CutRange range;
        range.start = millisecondsToSeconds(millisecondsOf(exact.start));
        // An open range's end is set to its start, so length() gives 0 and holds() decides by
        // openEnd alone.
        range.end = exact.openEnd ? range.start : millisecondsToSeconds(millisecondsOf(exact.end));
        range.openEnd = exact.openEnd;
        return range;
    }
    const QStringList parts = item.split(QLatin1Char('-'));
    CutRange range;
    range.start = timeCodeToSeconds(parts.value(0).trimmed());
    range.end = timeCodeToSeconds(parts.value(1).trimmed());
    return range;
}

QVector<CutRange> cutRangesOf(const QStringList &cutList)
{
    QVector<CutRange> ranges;
    ranges.reserve(cutList.size());
    for (const QString &item : cutList)
        ranges.append(cutRangeOf(item));
    return ranges;
}

CutRangeFinder::CutRangeFinder(const QVector<CutRange> &list)
    : ranges(list)
{
    // Summed in list order, as a walk through the list adds them up.
    precedingDurations.reserve(ranges.size() + 1);
    double duration = 0.0;
    for (const CutRange &range : ranges) {
        precedingDurations.append(duration);
        duration += range.length();
    }
    precedingDurations.append(duration);

    // A range whose end isn't after its start holds no time and is left out.
    for (int i = 0; i < ranges.size(); ++i) {
        // An open range stays in even though its end equals its start.
        if (ranges.at(i).openEnd || ranges.at(i).start < ranges.at(i).end)
            byStart.append(i);
    }
    std::stable_sort(byStart.begin(), byStart.end(),
                     [this](int a, int b) { return ranges.at(a).start < ranges.at(b).start; });
    // Sorted by start, an overlap shows as a range holding the start of the next one; e.g. 0-10
    // and 5-20 overlap because 0-10 holds 5.
    for (int i = 1; i < byStart.size() && !overlapping; ++i)
        overlapping = ranges.at(byStart.at(i - 1)).holds(ranges.at(byStart.at(i)).start); // sorted by start
    // With overlaps, the last range by start needn't be the first holder in list order, so the
    // sorted index is dropped and holderOf scans instead.
    if (overlapping)
        byStart.clear();
}

int CutRangeFinder::holderOf(double time) const
{
    if (overlapping) {
        for (int i = 0; i < ranges.size(); ++i) {
            if (ranges.at(i).holds(time))
                return i;
        }
        return -1;
    }
    // Without overlaps only the last range starting at or before the time can hold it.
    const auto after = std::upper_bound(byStart.cbegin(), byStart.cend(), time,
                                        [this](double t, int i) { return t < ranges.at(i).start; });
    if (after == byStart.cbegin())
        return -1;
    const int candidate = *(after - 1);
    // The candidate may end before the time; without overlaps, no range that starts earlier can
    // hold the time either.
    return ranges.at(candidate).holds(time) ? candidate : -1;
}

double CutRangeFinder::durationBefore(int index) const
{
    // An index of -1 maps to the extra last element, which is the sum of all lengths.
    return precedingDurations.at(index < 0 ? ranges.size() : index);
}

