/*
 * Prefixes "#" to each timestamp line whose time lies in no cut range, so that those entries can
 * be told apart later. Both functions build a CutRangeFinder from the cut list.
 */
#include "vobsub/linemarks.h"

#include "cutlist/cutlist.h"
#include "vobsub/indexfields.h"

#include <QStringBuilder>

// The ranges are parsed again on every call.
bool isInCutList(const QString &line, const QStringList &cutList)
{
    return CutRangeFinder(cutRangesOf(cutList)).holderOf(timeOf(line)) >= 0;
}

QStringList markUnneededLines(const QStringList &lines, const QStringList &cutList)
{
    if (cutList.isEmpty())
        return lines;
    // The ranges are read once, not once per line.
    const CutRangeFinder ranges(cutRangesOf(cutList));
    QStringList marked;
    marked.reserve(lines.size());
    for (const QString &untrimmed : lines) {
        const QString line = untrimmed.trimmed();
        const IndexEntry entry = readIndexEntry(line);
        // Lines that are not entries are never marked.
        const bool unneeded = entry.isEntry && ranges.holderOf(entry.seconds) < 0;
        marked.append(unneeded ? QString(QLatin1Char('#') % line) : line);
    }
    return marked;
}
