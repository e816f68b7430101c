/*
 * Reads a muxer's "parts:" argument into kept ranges, one per comma-separated item. The first bad
 * item stops the reading, with that item as the text. previousEnd carries each range's end to the
 * next item, so an empty START continues where the last range stopped.
 */
#include "cutlist/splitparts.h"

namespace {

const QLatin1String prefix("parts:");

// A time of the muxer's forms: "12s", "1.5s", "500ms", or a clock.
bool readPartTime(QStringView text, ExactTime &time)
{
    if (text.endsWith(QLatin1String("ms"))) {
        ExactTime ms;
        // A "ms" time is read as seconds and then divided by 1000, so "1500ms" gives 1500/1000 =
        // 3/2 s. A clock followed by ms is refused.
        if (!readTime(text.chopped(2), ms) || text.contains(QLatin1Char(':')))
            return false;
        time = exactTime(ms.num, ms.den * 1000);
        return true;
    }
    if (text.endsWith(QLatin1Char('s')))
        return !text.contains(QLatin1Char(':')) && readTime(text.chopped(1), time);
    // Without a unit only a clock is taken: "90" alone is refused, while "1:30" reads as 90 s.
    return text.contains(QLatin1Char(':')) && readTime(text, time);
}

} // namespace

bool isSplitParts(const QString &argument)
{
    return argument.startsWith(prefix);
}

FormReading readSplitParts(const QString &argument)
{
    FormReading reading;
    const QStringList items = argument.mid(prefix.size()).split(QLatin1Char(','));
    ExactTime previousEnd;
    for (int i = 0; i < items.size(); ++i) {
        const QString &item = items.at(i);
        QStringView part(item);
        part = part.trimmed();
        // Joined to the previous part, or a new file.
        if ((i > 0) != part.startsWith(QLatin1Char('+')))
            return badItem(FormReading::BadItem, item);
        if (i > 0)
            part = part.mid(1).trimmed();
        const int dash = part.indexOf(QLatin1Char('-'));
        // Exactly one dash is allowed, and no item may follow a range with an open end.
        if (dash < 0 || part.indexOf(QLatin1Char('-'), dash + 1) >= 0 || (!reading.ranges.isEmpty() && reading.ranges.last().openEnd))
            return badItem(FormReading::BadItem, item);
        const QStringView start = part.left(dash).trimmed();
        const QStringView end = part.mid(dash + 1).trimmed();
        KeptRange range;
        range.start = previousEnd;
        range.openEnd = end.isEmpty();
        if ((!start.isEmpty() && !readPartTime(start, range.start)) || (!range.openEnd && !readPartTime(end, range.end)))
            return badItem(FormReading::BadItem, item);
        if (!range.openEnd && range.end < range.start)
            return badItem(FormReading::EndsBeforeStart, item);
        previousEnd = range.end;
        reading.ranges.append(range);
    }
    return reading;
}
