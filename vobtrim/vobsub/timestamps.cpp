#include "vobsub/timestamps.h"

#include "cutlist/cutlist.h"
#include "vobsub/indexfields.h"
#include "cutlist/timecode.h"

#include <QStringBuilder>

namespace {

double rangeStartHolding(double time, const CutRangeFinder &ranges, double &precedingDuration)
{
    const int holder = ranges.holderOf(time);
    precedingDuration = ranges.durationBefore(holder);
    return holder < 0 ? 0.0 : ranges.range(holder).start;
}

// Puts the new time code in place of the field's text, keeping the blanks around it.
QString withTimeCode(const QString &line, const TextSpan &span, const QString &timeCode)
{
    return line.leftRef(span.start) % timeCode % line.midRef(span.end);
}

} // namespace

double findCutRange(const QString &line, const QStringList &cutList, double &precedingDuration)
{
    return rangeStartHolding(timeOf(line), CutRangeFinder(cutRangesOf(cutList)), precedingDuration);
}

QStringList adjustTimestamps(const QStringList &lines, const QStringList &cutList)
{
    // The ranges are read once, not once per line.
    const CutRangeFinder ranges(cutRangesOf(cutList));
    QStringList adjusted;
    adjusted.reserve(lines.size());
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("#time")))
            continue;
        // Only an entry's time code field is rewritten, where it has one.
        const IndexEntry entry = readIndexEntry(line);
        if (!entry.isEntry || !entry.hasTimeCodeField) {
            adjusted.append(line);
            continue;
        }
        double precedingDuration = 0.0;
        const double start = rangeStartHolding(entry.seconds, ranges, precedingDuration);
        adjusted.append(withTimeCode(line, entry.timeCode, secondsToTimeCode((entry.seconds - start) + precedingDuration)));
    }
    return adjusted;
}
