/*
 * Signed decimal writers built on the inline writeDigits.
 */
#include "decimaldigits.h"

char *putDecimal(char *out, qint64 value)
{
    if (value < 0)
        *out++ = '-';
    // Negating in quint64 gives the smallest qint64's magnitude without overflow.
    return writeDigits(out, value < 0 ? 0 - quint64(value) : quint64(value), 0);
}

void appendDigits(QByteArray &out, qint64 value, int minimumDigits)
{
    char digits[maxDecimalLength];
    const int count = int(writeDigits(digits, quint64(value), 0) - digits);
    if (count < minimumDigits)
        out.append(minimumDigits - count, '0');
    out.append(digits, count);
}
