#include "indexentry.h"

#include "timecode.h"

namespace {

// Length of "timestamp:", where the time code field begins.
constexpr int timeCodeFieldStart = 10;
constexpr int maxPositionDigits = 9;

TextSpan trimmedSpan(const QString &line, int start, int end)
{
    TextSpan span;
    span.start = start;
    span.end = end;
    while (span.start < span.end && line.at(span.start).isSpace())
        ++span.start;
    while (span.end > span.start && line.at(span.end - 1).isSpace())
        --span.end;
    return span;
}

QString textOf(const QString &line, const TextSpan &span)
{
    return line.mid(span.start, span.end - span.start);
}

bool isHexDigits(const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

// Seconds of a time code field, and whether it reads; "-" in front is a time before 0.
double secondsOf(const QString &field, bool &reads)
{
    const bool beforeZero = field.startsWith(QLatin1Char('-'));
    const QString timeCode = beforeZero ? field.mid(1) : field;
    reads = isTimeCode(timeCode);
    if (!reads)
        return unreadableTimeCodeSeconds;
    const double seconds = timeCodeToSeconds(timeCode);
    return beforeZero ? -seconds : seconds;
}

} // namespace

IndexEntry readIndexEntry(const QString &line)
{
    IndexEntry entry;
    entry.isEntry = line.startsWith(QLatin1String("timestamp"));
    entry.hasTimeCodeField = line.startsWith(QLatin1String("timestamp:"));
    // Other lines are passed over by every stage: their text is never read.
    if (!entry.isEntry)
        return entry;

    const int comma = line.indexOf(QLatin1Char(','), timeCodeFieldStart);
    entry.timeCode = trimmedSpan(line, qMin(timeCodeFieldStart, line.size()), comma < 0 ? line.size() : comma);
    bool timeReads = false;
    entry.seconds = secondsOf(textOf(line, entry.timeCode), timeReads);

    entry.positionField = trimmedSpan(line, line.lastIndexOf(QLatin1Char(':')) + 1, line.size());
    const QString positionText = textOf(line, entry.positionField);
    const bool positionReads = !positionText.isEmpty() && positionText.size() <= maxPositionDigits
                               && isHexDigits(positionText);
    entry.position = positionReads ? positionText.toLongLong(nullptr, 16) : 0;

    entry.filePositionKey = line.indexOf(filePositionKey());
    entry.readable = entry.hasTimeCodeField && timeReads && positionReads && entry.filePositionKey >= 0;
    return entry;
}

QString filePositionKey()
{
    return QStringLiteral(", filepos: ");
}
