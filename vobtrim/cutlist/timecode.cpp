#include "cutlist/timecode.h"

#include "decimaldigits.h"

#include <QTime>

namespace {

struct TimeFields
{
    int hour = -1;
    int minute = -1;
    int second = -1;
    int msec = -1;
};

int digitsAt(QStringView text, int position, int count)
{
    int value = 0;
    for (int i = position; i < position + count; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The fields of an "hh:mm:ss:zzz" text exactly as QTime::fromString reads them.
// Index lines hold tens of thousands of time codes, and QTime's general parser
// is slow, so the plain form is read here directly; anything else goes to QTime.
TimeFields timeFieldsOf(QStringView text)
{
    TimeFields fields;
    if (text.size() == 12 && text.at(2) == QLatin1Char(':') && text.at(5) == QLatin1Char(':')
        && text.at(8) == QLatin1Char(':')) {
        fields.hour = digitsAt(text, 0, 2);
        fields.minute = digitsAt(text, 3, 2);
        fields.second = digitsAt(text, 6, 2);
        fields.msec = digitsAt(text, 9, 3);
        if (fields.hour >= 0 && fields.hour <= 23 && fields.minute >= 0 && fields.minute <= 59
            && fields.second >= 0 && fields.second <= 59 && fields.msec >= 0)
            return fields;
    }
    const QTime time = QTime::fromString(text.toString(), QStringLiteral("hh:mm:ss:zzz"));
    fields.hour = time.hour();
    fields.minute = time.minute();
    fields.second = time.second();
    fields.msec = time.msec();
    return fields;
}

// Largest remainder in milliseconds that still converts to a 64-bit integer.
constexpr double maxMilliseconds = 9.0e18;

// At least two digits: a "0" in front of a value below 10.
char *putTwoDigits(char *out, qint64 value)
{
    if (value < 10)
        *out++ = '0';
    return putDecimal(out, value);
}

double secondsOfFields(const TimeFields &time)
{
    // An unreadable text reads -1 in every field, which gives -3661.001 here.
    double r = time.hour * 60.0;
    r = (time.minute + r) * 60.0;
    r = time.second + r;
    r = time.msec / 1000.0 + r;
    return r;
}

} // namespace

double timeCodeToSeconds(const QString &timeCode)
{
    return secondsOfFields(timeFieldsOf(timeCode));
}

double readTimeCode(QStringView text, bool &reads)
{
    const TimeFields time = timeFieldsOf(text);
    reads = time.hour >= 0;
    return secondsOfFields(time);
}

double millisecondsToSeconds(qint64 ms)
{
    TimeFields fields;
    fields.hour = int(ms / 3600000);
    fields.minute = int(ms / 60000 % 60);
    fields.second = int(ms / 1000 % 60);
    fields.msec = int(ms % 1000);
    return secondsOfFields(fields);
}

bool isTimeCode(const QString &text)
{
    return timeFieldsOf(text).hour >= 0;
}

QString secondsToTimeCode(double seconds)
{
    // Also catches -0.0 and NaN.
    if (!(seconds > 0.0))
        return QStringLiteral("00:00:00:000");
    double r = (seconds + 0.0001) * 1000.0;
    if (r > maxMilliseconds)
        r = maxMilliseconds;

    const qint64 hours = qint64(r / 3600000.0);
    r -= double(hours * 3600000);
    const qint64 minutes = qint64(r / 60000.0);
    r -= double(minutes * 60000);
    const qint64 wholeSeconds = qint64(r / 1000.0);
    r -= double(wholeSeconds * 1000);

    // Written into one buffer: stage 5 makes one time code per kept entry.
    char text[96];
    char *end = putTwoDigits(text, hours);
    *end++ = ':';
    end = putTwoDigits(end, minutes);
    *end++ = ':';
    end = putTwoDigits(end, wholeSeconds);
    *end++ = ':';
    if (r < 1.0) {
        for (int i = 0; i < 3; ++i)
            *end++ = '0';
    } else {
        for (const double below : {10.0, 100.0})
            if (r < below)
                *end++ = '0';
        end = putDecimal(end, qint64(r));
    }
    return QString::fromLatin1(text, int(end - text));
}
