/*
 * Writes a signed 64-bit value as decimal digits into the caller's buffer, with no terminator.
 */
#include "cutlist/decimaltext.h"

char *putDecimal(char *out, qint64 value)
{
    char digits[maxDecimalLength];
    int count = 0;
    // Negating in unsigned arithmetic keeps the smallest qint64 from overflowing.
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *out++ = '-';
    while (count > 0)
        *out++ = digits[--count];
    return out;
}
