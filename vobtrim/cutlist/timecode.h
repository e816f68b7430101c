// Conversions between "hh:mm:ss:zzz" time codes and seconds.
#pragma once

#include <QString>
#include <QStringView>

// What a text that is no valid time code reads as: every field -1.
constexpr double unreadableTimeCodeSeconds = -3661.001;

// Seconds of a time code; a text that is no valid time code gives -3661.001.
double timeCodeToSeconds(const QString &timeCode);

// The same reading of a text without a copy of it: its seconds, and in reads
// whether it is a valid time code. Every index line's time goes through here.
double readTimeCode(QStringView text, bool &reads);

// The seconds a time code of so many milliseconds reads as, computed as for its fields, so
// that a range given in milliseconds compares with index times exactly as its time code would.
double millisecondsToSeconds(qint64 ms);

// True when QTime reads the text as a valid "hh:mm:ss:zzz" time.
bool isTimeCode(const QString &text);

// Time code of a number of seconds, truncated to the millisecond after adding
// a tenth of one; hours are never clipped, negative values give 00:00:00:000.
QString secondsToTimeCode(double seconds);
