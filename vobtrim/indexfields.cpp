/*
 * Reads single fields of one index line. Time code, seconds and hexadecimal position come from
 * readIndexEntry, while size and decimal position are cut from the text around the last two
 * colons.
 */
#include "indexfields.h"

namespace {

QString afterLastColon(const QString &line)
{
    return line.mid(line.lastIndexOf(QLatin1Char(':')) + 1).trimmed();
}

} // namespace

QStringList trimmedIndexLines(const QString &indexText)
{
    QStringList lines = indexText.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = line.trimmed();
    return lines;
}

TextSpan timeCodeSpanOf(const QString &line)
{
    return readIndexEntry(line).timeCode;
}

QString timeCodeFieldOf(const QString &line)
{
    const TextSpan span = timeCodeSpanOf(line);
    return line.mid(span.start, span.end - span.start);
}

double timeOf(const QString &line)
{
    return readIndexEntry(line).seconds;
}

qint64 hexPositionOf(const QString &line)
{
    return readIndexEntry(line).position;
}

qint64 sizeOf(const QString &line)
{
    return afterLastColon(line).toLongLong(nullptr, 10);
}

qint64 positionOf(const QString &line)
{
    const int sizeColon = line.lastIndexOf(QLatin1Char(':'));
    // No colon, or only one at the very start, gives 0.
    if (sizeColon <= 0)
        return 0;
    // Example: in "filepos: 1234, size: 56", the colon before sizeColon starts " 1234", which ends
    // at the comma and reads 1234.
    const int start = line.lastIndexOf(QLatin1Char(':'), sizeColon - 1) + 1;
    const int comma = line.indexOf(QLatin1Char(','), start);
    return line.mid(start, comma < 0 ? -1 : comma - start).trimmed().toLongLong(nullptr, 10);
}
