#include "indexfields.h"

#include "timecode.h"

#include <QStringList>

namespace {

// Length of "timestamp:", where the time code field begins.
constexpr int timeCodeFieldStart = 10;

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
    const int comma = line.indexOf(QLatin1Char(','), timeCodeFieldStart);
    TextSpan span;
    span.start = qMin(timeCodeFieldStart, line.size());
    span.end = comma < 0 ? line.size() : comma;
    while (span.start < span.end && line.at(span.start).isSpace())
        ++span.start;
    while (span.end > span.start && line.at(span.end - 1).isSpace())
        --span.end;
    return span;
}

QString timeCodeFieldOf(const QString &line)
{
    const TextSpan span = timeCodeSpanOf(line);
    return line.mid(span.start, span.end - span.start);
}

double timeOf(const QString &line)
{
    return timeCodeToSeconds(timeCodeFieldOf(line));
}

qint64 hexPositionOf(const QString &line)
{
    // With "0x" in front, a field with its own "0x", a sign or a blank fails to read.
    return (QStringLiteral("0x") + afterLastColon(line)).toLongLong(nullptr, 16);
}

qint64 sizeOf(const QString &line)
{
    return afterLastColon(line).toLongLong(nullptr, 10);
}

qint64 positionOf(const QString &line)
{
    const QString key = QStringLiteral("filepos:");
    const int keyAt = line.indexOf(key);
    if (keyAt < 0)
        return 0;
    const int start = keyAt + key.size();
    const int comma = line.indexOf(QLatin1Char(','), start);
    return line.mid(start, comma < 0 ? -1 : comma - start).trimmed().toLongLong(nullptr, 10);
}
