/*
 * Builds the readings that stop at a bad line or item, and splits lines into fields for the form
 * readers. Only a space or a tab counts as a blank, so any other whitespace stays inside a field.
 */
#include "cutlist/formreading.h"

namespace {

bool isBlankChar(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

FormReading unreadableLine(int index, const QString &line)
{
    FormReading reading;
    reading.problem = FormReading::UnreadableLine;
    reading.line = index + 1;
    reading.text = line;
    return reading;
}

FormReading badItem(FormReading::Problem problem, const QString &item)
{
    FormReading reading;
    reading.problem = problem;
    reading.text = item;
    return reading;
}

QVector<QStringView> blankSeparatedFields(QStringView line)
{
    QVector<QStringView> fields;
    int at = 0;
    while (at < line.size()) {
        while (at < line.size() && isBlankChar(line.at(at)))
            ++at;
        const int start = at;
        while (at < line.size() && !isBlankChar(line.at(at)))
            ++at;
        if (at > start)
            fields.append(line.mid(start, at - start));
    }
    return fields;
}

bool isBlank(const QString &line)
{
    return blankSeparatedFields(line).isEmpty();
}
