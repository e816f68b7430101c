// Conversions between "hh:mm:ss:zzz" time codes and seconds.
#pragma once

#include <QString>

// What a text that is no valid time code reads as: every field -1.
constexpr double unreadableTimeCodeSeconds = -3661.001;

// Seconds of a time code; a text that is no valid time code gives -3661.001.
double timeCodeToSeconds(const QString &timeCode);

// True when QTime reads the text as a valid "hh:mm:ss:zzz" time.
bool isTimeCode(const QString &text);

// Time code of a number of seconds, truncated to the millisecond after adding
// a tenth of one; hours are never clipped, negative values give 00:00:00:000.
QString secondsToTimeCode(double seconds);
