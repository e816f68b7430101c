#include "indexentry.h"

#include "timecode.h"

namespace {

// Length of "timestamp:", where the time code field begins.
constexpr int timeCodeFieldStart = 10;
constexpr int maxPositionDigits = 9;

// The key as Latin-1, so that finding it builds no text.
constexpr char filePositionKeyText[] = ", filepos: ";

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

QStringView viewOf(const QString &line, const TextSpan &span)
{
    return QStringView(line).mid(span.start, span.end - span.start);
}

int hexDigitValue(ushort c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The value of 1 to 9 hexadecimal digits (it fits easily), or -1 for any other text.
qint64 hexValueOf(QStringView text)
{
    if (text.isEmpty() || text.size() > maxPositionDigits)
        return -1;
    qint64 value = 0;
    for (const QChar c : text) {
        const int digit = hexDigitValue(c.unicode());
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// Seconds of a time code field, and whether it reads; "-" in front is a time before 0.
double secondsOf(QStringView field, bool &reads)
{
    const bool beforeZero = field.startsWith(QLatin1Char('-'));
    const double seconds = readTimeCode(beforeZero ? field.mid(1) : field, reads);
    if (!reads)
        return unreadableTimeCodeSeconds;
    return beforeZero ? -seconds : seconds;
}

// Where the first ", filepos: " stands, or -1.
int filePositionKeyIn(const QString &line)
{
    const QLatin1String key(filePositionKeyText);
    for (int at = line.indexOf(QLatin1Char(',')); at >= 0; at = line.indexOf(QLatin1Char(','), at + 1)) {
        if (line.midRef(at, key.size()) == key)
            return at;
    }
    return -1;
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
    // Read in place: every stage reads every line, so nothing is copied here.
    bool timeReads = false;
    entry.seconds = secondsOf(viewOf(line, entry.timeCode), timeReads);

    entry.positionField = trimmedSpan(line, line.lastIndexOf(QLatin1Char(':')) + 1, line.size());
    const qint64 hexValue = hexValueOf(viewOf(line, entry.positionField));
    const bool positionReads = hexValue >= 0;
    entry.position = positionReads ? hexValue : 0;

    entry.filePositionKey = filePositionKeyIn(line);
    entry.readable = entry.hasTimeCodeField && timeReads && positionReads && entry.filePositionKey >= 0;
    return entry;
}

QString filePositionKey()
{
    return QLatin1String(filePositionKeyText);
}
