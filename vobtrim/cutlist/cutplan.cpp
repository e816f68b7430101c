/*
 * Builds the integer-unit placement rule for one-file formats. The constructor converts each cut
 * list item once into units and hands the ranges to a CutRangeFinder. place asks the finder for
 * the first range holding a subtitle's start, moves start and end by that range's shift and clamps
 * the end. Every value is a whole number, even where a double holds it.
 */
#include "cutlist/cutplan.h"

#include "cutlist/keptranges.h"
#include "cutlist/timecode.h"

#include <algorithm>
#include <cmath>

namespace {

QVector<CutRange> rangesInUnits(const QStringList &cutList, qint64 unitsPerMs)
{
    QVector<CutRange> ranges;
    ranges.reserve(cutList.size());
    for (const QString &item : cutList) {
        KeptRange exact;
        if (readExactItem(item, exact)) {
            CutRange range;
            // Exact items round to the nearer unit at unitsPerMs * 1000 units a second.
            range.start = double(unitsOf(exact.start, unitsPerMs * 1000));
            range.end = exact.openEnd ? range.start : double(unitsOf(exact.end, unitsPerMs * 1000));
            range.openEnd = exact.openEnd;
            ranges.append(range);
            continue;
        }
        const QStringList parts = item.split(QLatin1Char('-'));
        CutRange range;
        // Plain items go through whole milliseconds first, then scale by an integer.
        range.start = double(cutListMilliseconds(parts.value(0).trimmed()) * unitsPerMs);
        range.end = double(cutListMilliseconds(parts.value(1).trimmed()) * unitsPerMs);
        ranges.append(range);
    }
    return ranges;
}

} // namespace

qint64 cutListMilliseconds(const QString &timeCode)
{
    // A valid time code is below a day, so seconds * 1000 rounds back to its exact ms.
    return qint64(std::llround(timeCodeToSeconds(timeCode) * 1000.0));
}

CutPlan::CutPlan(const QStringList &cutList, qint64 unitsPerMs)
    : units(rangesInUnits(cutList, unitsPerMs))
    , finder(units)
{
}

Placement CutPlan::place(qint64 start, qint64 end) const
{
    Placement placement;
    placement.range = finder.holderOf(double(start));
    if (placement.range < 0)
        return placement;
    placement.kept = true;
    const qint64 shift = shiftOf(placement.range);
    placement.start = start + shift;
    placement.openEnd = units.at(placement.range).openEnd;
    const qint64 movedEnd = end + shift;
    // E.g. ranges 10000-20000 and 50000-60000 in ms units, subtitle 55000-62000: shift = 10000 -
    // 50000 = -40000, start 15000, end min(22000, 20000) = 20000.
    placement.end = std::max(placement.start,
                             placement.openEnd ? movedEnd : std::min(movedEnd, rangeEnd(placement.range) + shift));
    return placement;
}

qint64 CutPlan::shiftOf(int range) const
{
    // The summed lengths are integers in a double, exact below 2^53, so the cast loses nothing.
    return qint64(finder.durationBefore(range)) - rangeStart(range);
}

qint64 CutPlan::rangeStart(int range) const
{
    return qint64(units.at(range).start);
}

qint64 CutPlan::rangeEnd(int range) const
{
    return qint64(units.at(range).end);
}

int CutPlan::rangeCount() const
{
    return units.size();
}
