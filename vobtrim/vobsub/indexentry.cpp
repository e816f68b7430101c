#include "vobsub/indexentry.h"

#include "cutlist/timecode.h"

namespace {

// Length of "timestamp:", where the time code field begins.
constexpr int timeCodeFieldStart = 10;
// The most digits a position field may have in the input: 64 GiB.
constexpr int maxInputPositionDigits = 9;
// The most hour digits an index time code may have: a cut writes at most 13
// (its time is held at 2.5e12 hours), and the hours are summed in a qint64,
// which holds any 18 digits. (Text clocks have their own, smaller limit: their
// times are milliseconds that a cut moves.)
constexpr int maxIndexHourDigits = 18;
// Length of ":mm:ss:zzz" after the hours.
constexpr int afterHoursLength = 10;

// The key as Latin-1, so that finding it builds no text.
constexpr char filePositionKeyText[] = ", filepos: ";

// Every stage reads every line, so the searches below are plain loops over
// the line in place: Qt's general ones cost more in calls and in converting
// Latin-1 than the search itself on lines this short.

// True when the ASCII text stands in the line at position at.
template <int size>
bool holdsAt(QStringView line, int at, const char (&text)[size])
{
    if (at < 0 || int(line.size()) - at < size - 1)
        return false;
    const QChar *characters = line.data() + at;
    for (int i = 0; i < size - 1; ++i) {
        if (characters[i].unicode() != uchar(text[i]))
            return false;
    }
    return true;
}

// Where the character first stands from position from on, or -1.
int indexOfCharacter(QStringView line, ushort character, int from)
{
    const QChar *characters = line.data();
    for (int i = from; i < int(line.size()); ++i) {
        if (characters[i].unicode() == character)
            return i;
    }
    return -1;
}

int lastIndexOfCharacter(QStringView line, ushort character)
{
    const QChar *characters = line.data();
    for (int i = int(line.size()) - 1; i >= 0; --i) {
        if (characters[i].unicode() == character)
            return i;
    }
    return -1;
}

TextSpan trimmedSpan(QStringView line, int start, int end)
{
    TextSpan span;
    span.start = start;
    span.end = end;
    const QChar *characters = line.data();
    while (span.start < span.end && characters[span.start].isSpace())
        ++span.start;
    while (span.end > span.start && characters[span.end - 1].isSpace())
        --span.end;
    return span;
}

QStringView viewOf(QStringView line, const TextSpan &span)
{
    return line.mid(span.start, span.end - span.start);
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
    if (text.isEmpty() || text.size() > maxInputPositionDigits)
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

// The value of count decimal digits from position at on, or -1.
qint64 decimalDigitsAt(QStringView text, int at, int count)
{
    qint64 value = 0;
    for (int i = at; i < at + count; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Seconds of a time code of 24 hours or more, as a cut writes it: two to
// maxIndexHourDigits decimal digits of hours, then ":mm:ss:zzz".
double secondsOfLongTime(QStringView text, bool &reads)
{
    reads = false;
    const int hourDigits = int(text.size()) - afterHoursLength;
    if (hourDigits < 2 || hourDigits > maxIndexHourDigits || text.at(hourDigits) != QLatin1Char(':')
        || text.at(hourDigits + 3) != QLatin1Char(':') || text.at(hourDigits + 6) != QLatin1Char(':'))
        return unreadableTimeCodeSeconds;
    const qint64 hours = decimalDigitsAt(text, 0, hourDigits);
    const qint64 minutes = decimalDigitsAt(text, hourDigits + 1, 2);
    const qint64 seconds = decimalDigitsAt(text, hourDigits + 4, 2);
    const qint64 milliseconds = decimalDigitsAt(text, hourDigits + 7, 3);
    if (hours < 0 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59 || milliseconds < 0)
        return unreadableTimeCodeSeconds;
    reads = true;
    return (double(hours) * 60 + double(minutes)) * 60 + double(seconds) + double(milliseconds) / 1000.0;
}

// Seconds of a time code field, and whether it reads; "-" in front is a time
// before 0. A cut writes times of 24 hours and more with all their hours; they
// read, so that a cut output can be cut again.
double secondsOf(QStringView field, bool &reads)
{
    const bool beforeZero = field.startsWith(QLatin1Char('-'));
    const QStringView timeCode = beforeZero ? field.mid(1) : field;
    double seconds = readTimeCode(timeCode, reads);
    if (!reads)
        seconds = secondsOfLongTime(timeCode, reads);
    if (!reads)
        return unreadableTimeCodeSeconds;
    return beforeZero ? -seconds : seconds;
}

// Where the first ", filepos: " stands, or -1, in a line that begins with
// "timestamp" and whose first "," from the time code field on is at comma.
int filePositionKeyIn(QStringView line, int comma)
{
    const int firstComma = holdsAt(line, timeCodeFieldStart - 1, ",") ? timeCodeFieldStart - 1 : comma;
    for (int at = firstComma; at >= 0; at = indexOfCharacter(line, ',', at + 1)) {
        if (holdsAt(line, at, filePositionKeyText))
            return at;
    }
    return -1;
}

} // namespace

IndexEntry readIndexEntry(QStringView line)
{
    IndexEntry entry;
    entry.isEntry = holdsAt(line, 0, "timestamp");
    entry.hasTimeCodeField = entry.isEntry && holdsAt(line, 0, "timestamp:");
    // Other lines are passed over by every stage: their text is never read.
    if (!entry.isEntry)
        return entry;

    const int comma = indexOfCharacter(line, ',', timeCodeFieldStart);
    entry.timeCode = trimmedSpan(line, qMin(timeCodeFieldStart, int(line.size())), comma < 0 ? int(line.size()) : comma);
    bool timeReads = false;
    entry.seconds = secondsOf(viewOf(line, entry.timeCode), timeReads);

    entry.positionField = trimmedSpan(line, lastIndexOfCharacter(line, ':') + 1, int(line.size()));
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
