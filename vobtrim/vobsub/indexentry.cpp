#include "vobsub/indexentry.h"

#include "cutlist/timecode.h"

namespace {

// Length of "timestamp:", where the time code field begins.
constexpr int timeCodeFieldStart = 10;
constexpr int maxPositionDigits = 9;

// The key as Latin-1, so that finding it builds no text.
constexpr char filePositionKeyText[] = ", filepos: ";

// Every stage reads every line, so the searches below are plain loops over
// the line in place: Qt's general ones cost more in calls and in converting
// Latin-1 than the search itself on lines this short.

// True when the ASCII text stands in the line at position at.
template <int size>
bool holdsAt(const QString &line, int at, const char (&text)[size])
{
    if (at < 0 || line.size() - at < size - 1)
        return false;
    const QChar *characters = line.constData() + at;
    for (int i = 0; i < size - 1; ++i) {
        if (characters[i].unicode() != uchar(text[i]))
            return false;
    }
    return true;
}

// Where the character first stands from position from on, or -1.
int indexOfCharacter(const QString &line, ushort character, int from)
{
    const QChar *characters = line.constData();
    for (int i = from; i < line.size(); ++i) {
        if (characters[i].unicode() == character)
            return i;
    }
    return -1;
}

int lastIndexOfCharacter(const QString &line, ushort character)
{
    const QChar *characters = line.constData();
    for (int i = line.size() - 1; i >= 0; --i) {
        if (characters[i].unicode() == character)
            return i;
    }
    return -1;
}

TextSpan trimmedSpan(const QString &line, int start, int end)
{
    TextSpan span;
    span.start = start;
    span.end = end;
    const QChar *characters = line.constData();
    while (span.start < span.end && characters[span.start].isSpace())
        ++span.start;
    while (span.end > span.start && characters[span.end - 1].isSpace())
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

// Where the first ", filepos: " stands, or -1, in a line that begins with
// "timestamp" and whose first "," from the time code field on is at comma.
int filePositionKeyIn(const QString &line, int comma)
{
    const int firstComma = holdsAt(line, timeCodeFieldStart - 1, ",") ? timeCodeFieldStart - 1 : comma;
    for (int at = firstComma; at >= 0; at = indexOfCharacter(line, ',', at + 1)) {
        if (holdsAt(line, at, filePositionKeyText))
            return at;
    }
    return -1;
}

} // namespace

IndexEntry readIndexEntry(const QString &line)
{
    IndexEntry entry;
    entry.isEntry = holdsAt(line, 0, "timestamp");
    entry.hasTimeCodeField = entry.isEntry && holdsAt(line, 0, "timestamp:");
    // Other lines are passed over by every stage: their text is never read.
    if (!entry.isEntry)
        return entry;

    const int comma = indexOfCharacter(line, ',', timeCodeFieldStart);
    entry.timeCode = trimmedSpan(line, qMin(timeCodeFieldStart, line.size()), comma < 0 ? line.size() : comma);
    bool timeReads = false;
    entry.seconds = secondsOf(viewOf(line, entry.timeCode), timeReads);

    entry.positionField = trimmedSpan(line, lastIndexOfCharacter(line, ':') + 1, line.size());
    const qint64 hexValue = hexValueOf(viewOf(line, entry.positionField));
    const bool positionReads = hexValue >= 0;
    entry.position = positionReads ? hexValue : 0;

    entry.filePositionKey = filePositionKeyIn(line, comma);
    entry.readable = entry.hasTimeCodeField && timeReads && positionReads && entry.filePositionKey >= 0;
    return entry;
}

QString filePositionKey()
{
    return QLatin1String(filePositionKeyText);
}
