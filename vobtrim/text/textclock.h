// Clock times of text subtitle formats ("01:02:03,456", "02:03.456", "1:02:03.45"): the
// syntax of each format as data, read in place and written back in the usual shape.
#pragma once

#include <QByteArray>
#include <QtGlobal>

struct ClockSyntax
{
    bool hoursOptional;     // WebVTT may leave them out: mm:ss.ttt
    int minimumHourDigits;  // when written
    const char *separators; // what may stand before the fraction
    int fractionDigits;     // 3 (milliseconds) or 2 (centiseconds): at most, and when written
    bool fewerDigits;       // minutes and seconds may have 1 digit, the fraction 1 or more
};

// SRT as players read it: "0:0:1,5" is 1.005 s, the fraction's digits being milliseconds.
constexpr ClockSyntax srtClock{false, 2, ",.", 3, true};
constexpr ClockSyntax webVttClock{true, 2, ".", 3, false};
constexpr ClockSyntax assClock{false, 1, ".", 2, false};

// More hour digits are refused: the time would leave the range held exactly.
constexpr int maxHourDigits = 9;

// One time field as it stood.
// Packed into 16 bytes: a 10 MB track holds about 100,000 cues.
struct TimeField
{
    qint64 time = 0;      // milliseconds
    int at = 0;           // first byte
    qint16 length = 0;    // bytes (at most maxHourDigits + 10)
    bool hasHours = true;
    char separator = '.'; // before the fraction
};

Q_DECLARE_TYPEINFO(TimeField, Q_PRIMITIVE_TYPE);

// Reads a clock time at text[at..]; it must not be followed by another digit. False when
// none stands there: wrong digit counts, minutes or seconds of 60 or more, too many hours.
// Minutes and seconds have 2 digits and the fraction fractionDigits; with fewerDigits (SRT)
// 1 or 2, and 1 to fractionDigits.
bool readClockTime(const QByteArray &text, int at, int limit, const ClockSyntax &syntax, TimeField &field);

// Appends time (ms; for centiseconds rounded to the nearest, halves up) in the usual shape,
// with field's separator, and hours when it had them or the time is an hour or more.
void appendClockTime(QByteArray &out, qint64 time, const TimeField &field, const ClockSyntax &syntax);

