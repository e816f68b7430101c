#include "timecode.h"

#include <QTime>

namespace {

struct TimeFields
{
    int hour = -1;
    int minute = -1;
    int second = -1;
    int msec = -1;
};

int digitsAt(const QString &text, int position, int count)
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
TimeFields timeFieldsOf(const QString &text)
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
    const QTime time = QTime::fromString(text, QStringLiteral("hh:mm:ss:zzz"));
    fields.hour = time.hour();
    fields.minute = time.minute();
    fields.second = time.second();
    fields.msec = time.msec();
    return fields;
}

// Largest remainder in milliseconds that still converts to a 64-bit integer.
constexpr double maxMilliseconds = 9.0e18;

QString twoDigits(qint64 value)
{
    return (value < 10 ? QStringLiteral("0") : QString()) + QString::number(value);
}

} // namespace

double timeCodeToSeconds(const QString &timeCode)
{
    // An unreadable text reads -1 in every field, which gives -3661.001 here.
    const TimeFields time = timeFieldsOf(timeCode);
    double r = time.hour * 60.0;
    r = (time.minute + r) * 60.0;
    r = time.second + r;
    r = time.msec / 1000.0 + r;
    return r;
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

    QString text = twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':')
                   + twoDigits(wholeSeconds);
    if (r < 1.0)
        return text + QStringLiteral(":000");
    const QString padding = r < 10.0 ? QStringLiteral("00") : r < 100.0 ? QStringLiteral("0") : QString();
    return text + QLatin1Char(':') + padding + QString::number(qint64(r));
}
