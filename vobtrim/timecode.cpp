#include "timecode.h"

#include <QTime>

double timeCodeToSeconds(const QString &timeCode)
{
    // An invalid QTime reads -1 in every field, which gives -3661.001 here.
    const QTime time = QTime::fromString(timeCode, QStringLiteral("hh:mm:ss:zzz"));
    double r = time.hour() * 60.0;
    r = (time.minute() + r) * 60.0;
    r = time.second() + r;
    r = time.msec() / 1000.0 + r;
    return r;
}

namespace {

// Largest remainder in milliseconds that still converts to a 64-bit integer.
constexpr double maxMilliseconds = 9.0e18;

QString twoDigits(qint64 value)
{
    return (value < 10 ? QStringLiteral("0") : QString()) + QString::number(value);
}

} // namespace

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
