/*
 * Reads cut list items as ranges in seconds and marks the index's timestamp lines that fall
 * outside every range by putting "#" in front of them. isInCutList parses the whole list again on
 * every call. markUnneededLines parses it once and tests each line's entry time against all
 * ranges.
 */
#include "cutlist.h"

#include "indexfields.h"
#include "timecode.h"

#include <algorithm>

namespace {

// A time is kept when any range holds it, so ranges may overlap or come in any order.
bool isHeld(double time, const QVector<CutRange> &ranges)
{
    return std::any_of(ranges.cbegin(), ranges.cend(),
                       [time](const CutRange &range) { return range.holds(time); });
}

} // namespace

CutRange cutRangeOf(const QString &item)
{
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

bool isInCutList(const QString &line, const QStringList &cutList)
{
    return isHeld(timeOf(line), cutRangesOf(cutList));
}

QStringList markUnneededLines(const QStringList &lines, const QStringList &cutList)
{
    if (cutList.isEmpty())
        return lines;
    // The ranges are read once, not once per line.
    const QVector<CutRange> ranges = cutRangesOf(cutList);
    QStringList marked;
    marked.reserve(lines.size());
    for (const QString &untrimmed : lines) {
        const QString line = untrimmed.trimmed();
        const IndexEntry entry = readIndexEntry(line);
        // Lines that readIndexEntry doesn't take for an entry are never marked, only trimmed.
        const bool unneeded = entry.isEntry && !isHeld(entry.seconds, ranges);
        marked.append(unneeded ? QLatin1Char('#') + line : line);
    }
    return marked;
}
