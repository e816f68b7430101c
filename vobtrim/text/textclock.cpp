/*
 * Reads and writes the clock times of text subtitle formats under a ClockSyntax. readClockTime
 * first tries a reader of the common fixed shape. If that refuses, it falls back to a general
 * reader that takes the digit groups one by one. Both refuse a time followed by another digit, and
 * both fill a TimeField with the value, place, length, separator and whether hours stood.
 * appendClockTime writes a time back in the usual shape with the field's separator, so a writer
 * can replace exactly the bytes the reader recorded.
 */
#include "text/textclock.h"

#include "decimaldigits.h"

#include <cstring>

namespace {

constexpr qint64 msPerSecond = 1000;
constexpr qint64 msPerMinute = 60 * msPerSecond;
constexpr qint64 msPerHour = 60 * msPerMinute;

// Walks the separator list up to its terminating NUL, so the terminator itself never matches.
bool isSeparator(char c, const ClockSyntax &syntax)
{
    for (const char *separator = syntax.separators; *separator; ++separator) {
        if (c == *separator)
            return true;
    }
    return false;
}

// The shape nearly every time has, "h:mm:ss" or "hh:mm:ss", its separator and fraction, read
// at fixed places. False for anything else, which the general reader then reads or refuses:
// what this accepts, that one accepts alike.
bool readUsualClockTime(const char *data, int at, int limit, const ClockSyntax &syntax, TimeField &field)
{
    const char *const p = data + at;
    const int available = limit - at;
    if (available < 2 || !isDigit(p[0]))
        return false;
    // A colon as the second byte means one hour digit, and three or more hour digits fall to the
    // general reader. For "01:02:03,456" with three fraction digits this gives two hour digits,
    // seconds ending at offset 8, and a length of 12.
    const int hourDigits = p[1] == ':' ? 1 : 2;
    if (hourDigits == 2 && (available < 3 || !isDigit(p[1]) || p[2] != ':'))
        return false;
    const char *const minutes = p + hourDigits + 1;
    const int secondsEnd = hourDigits + 6; // after "mm:ss"
    const int length = secondsEnd + 1 + syntax.fractionDigits;
    if (available < length || !isDigit(minutes[0]) || !isDigit(minutes[1]) || minutes[2] != ':'
        || !isDigit(minutes[3]) || !isDigit(minutes[4]) || !isSeparator(p[secondsEnd], syntax))
        return false;
    qint64 fraction = 0;
    for (int i = secondsEnd + 1; i < length; ++i) {
        if (!isDigit(p[i]))
            return false;
        fraction = fraction * 10 + (p[i] - '0');
    }
    // A digit after the fixed length, such as a fourth millisecond digit, refuses the time here,
    // and the general reader refuses it as well.
    if (available > length && isDigit(p[length]))
        return false;
    const int minute = (minutes[0] - '0') * 10 + (minutes[1] - '0');
    const int second = (minutes[3] - '0') * 10 + (minutes[4] - '0');
    if (minute >= 60 || second >= 60)
        return false;
    const int hours = hourDigits == 1 ? p[0] - '0' : (p[0] - '0') * 10 + (p[1] - '0');
    field.at = at;
    field.separator = p[secondsEnd];
    field.hasHours = true;
    // Two fraction digits are centiseconds: "1:02:03.45" gives 3,600,000 + 120,000 + 3,000 + 450 =
    // 3,723,450 ms.
    field.time = hours * msPerHour + minute * msPerMinute + second * msPerSecond
                 + (syntax.fractionDigits == 2 ? fraction * 10 : fraction);
    field.length = qint16(length);
    return true;
}

// Any time of the syntax, read group by group. Out of line: the usual shape needs none of
// its registers.
Q_NEVER_INLINE bool readAnyClockTime(const QByteArray &text, int at, int limit, const ClockSyntax &syntax,
                                     TimeField &field)
{
    field = TimeField();
    field.at = at;
    qint64 groups[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int count = 0;
    int position = at;
    const char *const data = text.constData();
    // Reads up to three colon-separated groups: the first may hold up to maxHourDigits digits and
    // the others up to 2. A group with no digit refuses the time.
    while (count < 3) {
        digits[count] = readDigits(data, position, limit, count == 0 ? maxHourDigits : 2, groups[count]);
        if (digits[count] == 0)
            return false;
        position += digits[count];
        ++count;
        if (position >= limit || data[position] != ':')
            break;
        ++position;
    }
    // One group is no time. Two groups are minutes and seconds, allowed only where hours are
    // optional.
    if (count < 2 || (count == 2 && !syntax.hoursOptional))
        return false;
    // For WebVTT "02:03.456" there are two groups, with minutes in group 0, separator '.' and
    // fraction 456, giving 123,456 ms without hours.
    const int first = count - 2; // the minutes group
    const int fewest = syntax.fewerDigits ? 1 : 2;
    if (digits[first] < fewest || digits[first + 1] < fewest || groups[first] >= 60 || groups[first + 1] >= 60)
        return false;
    // strchr would also match the separator list's terminating NUL, so a NUL byte is refused by
    // itself.
    if (position >= limit || !std::strchr(syntax.separators, data[position]) || data[position] == '\0')
        return false;
    field.separator = data[position];
    ++position;
    qint64 fraction = 0;
    const int fractionDigits = readDigits(data, position, limit, syntax.fractionDigits, fraction);
    // With fewerDigits, SRT's "0:0:1,5" passes: its one fraction digit is read as 5 ms, giving
    // 1,005 ms in all.
    if (fractionDigits < (syntax.fewerDigits ? 1 : syntax.fractionDigits))
        return false;
    position += fractionDigits;
    if (position < limit && isDigit(data[position]))
        return false;
    field.hasHours = count == 3;
    const qint64 hours = field.hasHours ? groups[0] : 0;
    const qint64 fractionMs = syntax.fractionDigits == 2 ? fraction * 10 : fraction;
    field.time = hours * msPerHour + groups[first] * msPerMinute + groups[first + 1] * msPerSecond + fractionMs;
    field.length = qint16(position - at);
    return true;
}

} // namespace

bool readClockTime(const QByteArray &text, int at, int limit, const ClockSyntax &syntax, TimeField &field)
{
    return readUsualClockTime(text.constData(), at, limit, syntax, field)
           || readAnyClockTime(text, at, limit, syntax, field);
}

void appendClockTime(QByteArray &out, qint64 time, const TimeField &field, const ClockSyntax &syntax)
{
    if (time < 0)
        time = 0;
    qint64 fraction;
    if (syntax.fractionDigits == 2) {
        // Rounding first and then writing from the rounded time carries into the seconds. 59,995
        // ms becomes 6,000 cs and is written with minute 1, second 0 and fraction 00, not 59 s and
        // 100 cs. 1,235 ms is written with fraction 24.
        const qint64 centiseconds = (time + 5) / 10;
        time = centiseconds * 10;
        fraction = centiseconds % 100;
    } else {
        fraction = time % msPerSecond;
    }
    const qint64 hours = time / msPerHour;
    // Hours, minutes, seconds, their separators, the fraction.
    char written[maxDecimalLength + 1 + 2 + 1 + 2 + 1 + 3];
    char *at = written;
    // Hours are written when the input had them, when the time reaches an hour, or when the syntax
    // has no form without them.
    if (field.hasHours || hours > 0 || !syntax.hoursOptional) {
        // Under 100 hours, the fixed writer pads to the syntax's minimum: 5 hours is "05" in SRT
        // and "5" in ASS, and 10 to 99 take two digits.
        if (hours < 100 && syntax.minimumHourDigits <= 2)
            at = writeFixedDigits(at, int(hours), hours >= 10 ? 2 : syntax.minimumHourDigits);
        else
            at = writeDigits(at, hours, syntax.minimumHourDigits);
        *at++ = ':';
    }
    at = writeFixedDigits(at, int(time / msPerMinute % 60), 2);
    *at++ = ':';
    at = writeFixedDigits(at, int(time / msPerSecond % 60), 2);
    *at++ = field.separator;
    at = writeFixedDigits(at, int(fraction), syntax.fractionDigits);
    out.append(written, int(at - written));
}
