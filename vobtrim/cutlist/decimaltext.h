// Writing numbers as decimal text into a caller's buffer: the index stages
// write one or two per entry, and a QString or printf for each costs more than
// the rest of the line's work.
#pragma once

#include <QtGlobal>

// Longest text putDecimal writes: a sign and 19 digits.
constexpr int maxDecimalLength = 20;

// Writes value as QString::number(value) gives it (a "-" in front of a
// negative value) at out and returns the end of the text.
char *putDecimal(char *out, qint64 value);
