/*
 * Checks the cut list items in order and stops at the first one it refuses, returning its message.
 * An item must split at "-" into exactly two valid time codes and must not end before it starts.
 */
#include "cutlist/cutlistcheck.h"

#include "cutlist/cutlist.h"
#include "cutlist/timecode.h"

namespace {

QString cutRangeProblem(const QString &item)
{
    const QStringList parts = item.split(QLatin1Char('-'));
    if (parts.size() != 2 || !isTimeCode(parts.at(0).trimmed()) || !isTimeCode(parts.at(1).trimmed()))
        return QStringLiteral("cut list item isn't a range hh:mm:ss:zzz-hh:mm:ss:zzz: ") + item;
    const CutRange range = cutRangeOf(item);
    // An equal start and end passes, so an empty range isn't refused here.
    if (range.end < range.start)
        return QStringLiteral("cut list item ends before it starts: ") + item;
    return QString();
}

} // namespace

QString cutListProblem(const QStringList &cutList)
{
    for (const QString &item : cutList) {
        const QString problem = cutRangeProblem(item);
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}
