/*
 * Turns removed ranges into kept ones, and writes and reads the exact num/den items that carry
 * ranges without rounding. Times are rounded to milliseconds only in rangeText, for display.
 */
#include "cutlist/keptranges.h"

#include "cutlist/timecode.h"

#include <algorithm>

namespace {

QString fractionText(const ExactTime &time)
{
    return QString::number(time.num) + QLatin1Char('/') + QString::number(time.den);
}

bool readFraction(QStringView text, ExactTime &time)
{
    const int slash = text.indexOf(QLatin1Char('/'));
    qint64 num = 0;
    qint64 den = 0;
    // Both parts must be plain digits, at most 18 each, so a sign or blank is refused. A zero
    // denominator is refused before exactTime sees it.
    if (slash < 0 || !readDigits(text.left(slash), 18, num) || !readDigits(text.mid(slash + 1), 18, den) || den == 0)
        return false;
    time = exactTime(num, den);
    return true;
}

QString timeCodeOf(const ExactTime &time)
{
    return secondsToTimeCode(double(millisecondsOf(time)) / 1000.0);
}

} // namespace

QVector<KeptRange> keptBetween(QVector<KeptRange> removed)
{
    // After sorting by start, next holds where the next kept range begins. For removed 10-20 and
    // 15-30 it appends 0-10, then moves next.start to 20 and then 30, and the open 30-end closes
    // the list. A removed range starting at 0 adds nothing before it.
    std::sort(removed.begin(), removed.end(),
              [](const KeptRange &a, const KeptRange &b) { return a.start < b.start; });
    QVector<KeptRange> kept;
    KeptRange next; // from 0 up to the first removed range
    for (const KeptRange &cut : qAsConst(removed)) {
        if (next.start < cut.start) {
            next.end = cut.start;
            kept.append(next);
        }
        // Overlapping removed ranges merge: the kept range starts after the latest end.
        if (next.start < cut.end)
            next.start = cut.end;
    }
    next.openEnd = true;
    kept.append(next);
    return kept;
}

QVector<KeptRange> withoutEmpty(const QVector<KeptRange> &ranges)
{
    QVector<KeptRange> kept;
    std::copy_if(ranges.cbegin(), ranges.cend(), std::back_inserter(kept),
                 [](const KeptRange &range) { return !range.isEmpty(); });
    return kept;
}

QStringList exactItemsOf(const QVector<KeptRange> &ranges)
{
    QStringList items;
    for (const KeptRange &range : ranges)
        items.append(fractionText(range.start) + QLatin1Char('-') + (range.openEnd ? QString() : fractionText(range.end)));
    return items;
}

bool readExactItem(const QString &item, KeptRange &range)
{
    const int dash = item.indexOf(QLatin1Char('-'));
    if (dash < 0 || !readFraction(QStringView(item).left(dash), range.start))
        return false;
    // A dash as the last character marks an open end, and end keeps its default 0/1.
    range.openEnd = dash + 1 == item.size();
    return range.openEnd || readFraction(QStringView(item).mid(dash + 1), range.end);
}

QString rangeText(const KeptRange &range)
{
    return timeCodeOf(range.start) + QLatin1Char('-') + (range.openEnd ? QStringLiteral("end") : timeCodeOf(range.end));
}

qint64 millisecondsOf(const ExactTime &time)
{
    return unitsOf(time, 1000);
}
