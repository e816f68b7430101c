// Times held exactly, as a reduced fraction of seconds, until they are converted once into a
// format's own unit; and frame rates, which make frame numbers into such times.
#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

// num/den seconds, reduced, den > 0. Every reader keeps num below 10^18 and den at most 10^9
// (whole seconds below 10^7, frame rates below 10^9/1 and 1/10^6), so comparing and
// converting never overflow.
struct ExactTime
{
    qint64 num = 0;
    qint64 den = 1;
};

ExactTime exactTime(qint64 num, qint64 den);
bool operator<(const ExactTime &a, const ExactTime &b);
bool operator==(const ExactTime &a, const ExactTime &b);
inline bool operator!=(const ExactTime &a, const ExactTime &b) { return !(a == b); }
inline bool operator<=(const ExactTime &a, const ExactTime &b) { return !(b < a); }

// The time in units of 1/unitsPerSecond s (at most 10^6 per second), rounded to the nearer
// unit, halves up.
qint64 unitsOf(const ExactTime &time, qint64 unitsPerSecond);

// Largest whole number of seconds a time may have.
constexpr qint64 maxWholeSeconds = 10000000;

// Frames per second as frames/seconds, reduced; frames == 0 when unknown.
struct FrameRate
{
    qint64 frames = 0;
    qint64 seconds = 1;

    bool known() const { return frames > 0; }
};

// Largest frame number a cut list or key frame list may name.
constexpr qint64 maxFrameNumber = 999999999;

// Where frame number `frame` (at most maxFrameNumber) starts, frame 0 at 0: frame * seconds /
// frames. False when that lies past maxWholeSeconds.
bool frameStart(qint64 frame, const FrameRate &rate, ExactTime &time);

// A rate as --fps takes it: an integer, a decimal or a ratio ("25", "23.976", "30000/1001");
// 23.976, 23.98, 29.97, 47.952, 59.94 and 119.88 are the 1001 ratios. False when the text
// is none of these or the rate isn't above 0.
bool readFrameRate(QStringView text, FrameRate &rate);

// Decimal digits only, at most maxDigits of them (no sign): their value in value.
bool readDigits(QStringView text, int maxDigits, qint64 &value);

// Seconds as "123", "123.45" (up to 9 decimals), or a clock "[[h:]m]m:ss[.f...]" (minutes and
// seconds two digits after a colon, hours any); false for anything else.
bool readTime(QStringView text, ExactTime &time);
