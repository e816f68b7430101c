/*
 * Reads a CSV segment list of kept ranges. csvFields splits each line that isn't blank, and the
 * first two fields are read as times. Only the first line that isn't blank may be taken as a
 * header. An open range must be the last one.
 */
#include "cutlist/segmentlist.h"

namespace {

// The fields of a CSV line, quotes removed; false for a quote left open.
bool csvFields(const QString &line, QStringList &fields)
{
    fields.clear();
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c != QLatin1Char('"'))
                field += c;
            else if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"'))
                field += line.at(++i);
            else
                quoted = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.append(field);
    return !quoted;
}

} // namespace

bool looksLikeSegmentList(const QStringList &lines)
{
    for (const QString &line : lines) {
        if (!isBlank(line))
            return line.contains(QLatin1Char(','));
    }
    return false;
}

FormReading readSegmentList(const QStringList &lines)
{
    FormReading reading;
    bool first = true;
    for (int i = 0; i < lines.size(); ++i) {
        if (isBlank(lines.at(i)))
            continue;
        QStringList fields;
        ExactTime start;
        if (!csvFields(lines.at(i), fields))
            return unreadableLine(i, lines.at(i));
        const bool readsStart = readTime(fields.at(0).trimmed(), start);
        // A first line whose first field isn't a time is skipped as a header when it has at least
        // two fields, as "start,end,name" does. With a single field it is refused as unreadable.
        if (first && !readsStart && fields.size() >= 2) {
            first = false;
            continue; // a header
        }
        first = false;
        KeptRange range;
        range.start = start;
        const QString end = fields.value(1).trimmed();
        // A blank END field, as in "12,", keeps to the end of the input. A line with no second
        // field at all is refused just below.
        range.openEnd = end.isEmpty();
        // An open range stands last: what would follow it has no place.
        if (!readsStart || fields.size() < 2 || (!range.openEnd && !readTime(end, range.end))
            || (!range.openEnd && range.end < range.start) || (!reading.ranges.isEmpty() && reading.ranges.last().openEnd))
            return unreadableLine(i, lines.at(i));
        reading.ranges.append(range);
    }
    return reading;
}
