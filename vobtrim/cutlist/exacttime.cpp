/*
 * Exact time arithmetic for reading cut lists. Times are reduced fractions of seconds, read from
 * decimal seconds, clocks or frame numbers, and turned into integer units by rounding. readDigits
 * and readDecimal do the digit work that readTime and readFrameRate build on. Limits on digit
 * counts and values keep the products within 64 bits.
 */
#include "cutlist/exacttime.h"

#include <QVector>

#include <numeric>

namespace {

constexpr qint64 maxFractionDigits = 9;
constexpr qint64 maxRateDenominator = 1000000;
constexpr qint64 maxRateNumerator = 1000000000;

// "123" or "123.456": value as a fraction of a power of ten.
bool readDecimal(QStringView text, qint64 maxWhole, int maxDecimals, ExactTime &value)
{
    const int dot = text.indexOf(QLatin1Char('.'));
    const QStringView whole = dot < 0 ? text : text.left(dot);
    qint64 wholeValue = 0;
    // Ten digits at most, then the caller's bound on the whole part.
    if (!readDigits(whole, 10, wholeValue) || wholeValue > maxWhole)
        return false;
    qint64 fraction = 0;
    qint64 scale = 1;
    if (dot >= 0) {
        const QStringView decimals = text.mid(dot + 1);
        if (decimals.size() > maxDecimals || !readDigits(decimals, maxDecimals, fraction))
            return false;
        for (int i = 0; i < decimals.size(); ++i)
            scale *= 10;
    }
    // E.g. "1.25": whole 1, fraction 25, scale 100, so 125/100 reduces to 5/4.
    value = exactTime(wholeValue * scale + fraction, scale);
    return true;
}

// A two-digit field below 60 of a clock.
bool readSixtieth(QStringView text, qint64 &value)
{
    return text.size() == 2 && readDigits(text, 2, value) && value < 60;
}

} // namespace

ExactTime exactTime(qint64 num, qint64 den)
{
    // Reducing here lets operator== compare the fields directly.
    const qint64 divisor = std::gcd(num, den);
    return ExactTime{num / divisor, den / divisor};
}

bool operator<(const ExactTime &a, const ExactTime &b)
{
    // Whole seconds first; then the remainders, whose cross products stay below 10^18.
    const qint64 wholeA = a.num / a.den;
    const qint64 wholeB = b.num / b.den;
    if (wholeA != wholeB)
        return wholeA < wholeB;
    // E.g. 5/4 against 3/2: both wholes are 1, then 1*2 < 1*4, so 5/4 < 3/2.
    return (a.num % a.den) * b.den < (b.num % b.den) * a.den;
}

bool operator==(const ExactTime &a, const ExactTime &b)
{
    // Compares fields, so both sides must be reduced, as exactTime leaves them.
    return a.num == b.num && a.den == b.den;
}

qint64 unitsOf(const ExactTime &time, qint64 unitsPerSecond)
{
    const qint64 whole = time.num / time.den;
    const qint64 rest = time.num % time.den;
    // The remainder rounds half up; e.g. 1/2000 s at 1000 units: (2*1*1000 + 2000) / 4000 = 1.
    return whole * unitsPerSecond + (2 * rest * unitsPerSecond + time.den) / (2 * time.den);
}

bool frameStart(qint64 frame, const FrameRate &rate, ExactTime &time)
{
    if (frame < 0 || frame > maxFrameNumber)
        return false;
    // E.g. frame 24000 at 24000/1001 frames a second gives 24000*1001/24000 = 1001 s.
    time = exactTime(frame * rate.seconds, rate.frames);
    return time.num / time.den <= maxWholeSeconds;
}

bool readDigits(QStringView text, int maxDigits, qint64 &value)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return false;
    value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    return true;
}

bool readFrameRate(QStringView text, FrameRate &rate)
{
    // The rates every tool in the field writes for the 1001 ratios.
    static const struct
    {
        const char *text;
        qint64 frames;
    } ntscRates[] = {{"23.976", 24000}, {"23.98", 24000}, {"29.97", 30000},
                     {"47.952", 48000}, {"59.94", 60000}, {"119.88", 120000}};
    // A listed text maps to the 1001 denominator. Any other text is read exactly, so "23.976"
    // gives 24000/1001 here, not 2997/125.
    for (const auto &ntsc : ntscRates) {
        if (text == QLatin1String(ntsc.text)) {
            rate = FrameRate{ntsc.frames, 1001};
            return true;
        }
    }
    qint64 frames = 0;
    qint64 seconds = 1;
    const int slash = text.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        // "N/D" form: up to 10 digits over up to 7.
        if (!readDigits(text.left(slash), 10, frames) || !readDigits(text.mid(slash + 1), 7, seconds))
            return false;
    } else {
        ExactTime decimal;
        if (!readDecimal(text, maxRateNumerator, 6, decimal))
            return false;
        frames = decimal.num;
        seconds = decimal.den;
    }
    if (frames <= 0 || seconds <= 0 || frames > maxRateNumerator || seconds > maxRateDenominator)
        return false;
    // Reduced, so e.g. "50/2" becomes 25/1.
    const ExactTime reduced = exactTime(frames, seconds);
    rate = FrameRate{reduced.num, reduced.den};
    return true;
}

bool readTime(QStringView text, ExactTime &time)
{
    // Without a colon the whole text is seconds, up to maxWholeSeconds with at most 9 decimals.
    if (!text.contains(QLatin1Char(':')))
        return readDecimal(text, maxWholeSeconds, maxFractionDigits, time);
    const int lastColon = text.lastIndexOf(QLatin1Char(':'));
    ExactTime seconds;
    const QStringView secondsText = text.mid(lastColon + 1);
    const int dot = secondsText.indexOf(QLatin1Char('.'));
    // The seconds field needs exactly two digits before any dot, so "1:5.5" is refused.
    if ((dot < 0 ? secondsText.size() : dot) != 2 || !readDecimal(secondsText, 59, maxFractionDigits, seconds))
        return false;
    const QStringView before = text.left(lastColon);
    const int colon = before.lastIndexOf(QLatin1Char(':'));
    qint64 minutes = 0;
    qint64 hours = 0;
    if (colon < 0) {
        // "m:ss" or "mm:ss"
        if (!readDigits(before, 2, minutes) || minutes >= 60)
            return false;
    } else if (!readSixtieth(before.mid(colon + 1), minutes) || !readDigits(before.left(colon), 5, hours)) {
        return false;
    }
    const qint64 whole = hours * 3600 + minutes * 60;
    // Hours may have up to 5 digits, so the total is checked against maxWholeSeconds.
    if (whole > maxWholeSeconds)
        return false;
    // E.g. "1:02:03.5": seconds 7/2 and whole 3720 give (3720*2 + 7)/2 = 7447/2.
    time = exactTime(whole * seconds.den + seconds.num, seconds.den);
    return true;
}
