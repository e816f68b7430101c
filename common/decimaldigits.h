// Decimal digits read from and written into a caller's buffer: the tools read and write many
// numbers per line, where a QString or printf for each would cost more than the rest of the
// line's work. Small ones are inline: they run in the loops over lines and cues.
#pragma once

#include <QByteArray>
#include <QtGlobal>

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads 1 to maxDigits digits of data[at, limit) into `value`; returns the count read, 0 for
// none or for more than maxDigits.
inline int readDigits(const char *data, int at, int limit, int maxDigits, qint64 &value)
{
    value = 0;
    int count = 0;
    while (at + count < limit && isDigit(data[at + count])) {
        if (count == maxDigits)
            return 0;
        value = value * 10 + (data[at + count] - '0');
        ++count;
    }
    return count;
}

// Longest text writeDigits and putDecimal write without leading zeros: a sign and 19 digits,
// or the 20 digits of the largest quint64.
constexpr int maxDecimalLength = 20;

// Writes value in decimal at `to`, with leading zeros up to minimumDigits; returns the end.
inline char *writeDigits(char *to, quint64 value, int minimumDigits)
{
    char reversed[maxDecimalLength];
    int count = 0;
    do {
        reversed[count++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = count; i < minimumDigits; ++i)
        *to++ = '0';
    while (count > 0)
        *to++ = reversed[--count];
    return to;
}

// Writes value (0 to 10^count - 1) as exactly count digits at `to`; returns the end.
inline char *writeFixedDigits(char *to, int value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        to[i] = char('0' + value % 10);
        value /= 10;
    }
    return to + count;
}

// Writes value as QString::number(value) gives it (a "-" in front of a negative value) at
// `out` and returns the end of the text.
char *putDecimal(char *out, qint64 value);

// Appends value (>= 0) in decimal, with leading zeros up to minimumDigits.
void appendDigits(QByteArray &out, qint64 value, int minimumDigits);
