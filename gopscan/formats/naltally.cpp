/*
 * Formats the pieces of H.264 and H.265 output that both share: hexadecimal header keys, named
 * keys, the per-picture listing line and the summary's blocks.
 */
#include "formats/naltally.h"

QByteArray keyText(uchar header)
{
    // rightJustified pads one digit to two, so 0x5 prints as 0x05.
    return "0x" + QByteArray::number(header, 16).rightJustified(2, '0');
}

QByteArray namedKey(const char *name, uchar header)
{
    return QByteArray(name) + " (" + keyText(header) + ')';
}

void printPictureListing(qint64 number, const QByteArray &label)
{
    printLine(QByteArray::number(number) + " : " + label);
}

bool hasEntries(const HeaderTally &tally)
{
    for (qint64 count : tally) {
        if (count > 0)
            return true;
    }
    return false;
}

void appendTallyBlock(QByteArrayList &lines, const char *heading, const HeaderTally &tally,
                      QByteArray (*label)(uchar header))
{
    lines << QByteArray() << QByteArray(heading);
    // Walking all 256 bytes in order keeps each block ascending by header byte and leaves out
    // bytes never seen.
    for (int header = 0; header < 256; ++header) {
        const qint64 count = tally[size_t(header)];
        if (count > 0)
            lines << label(uchar(header)) + ' ' + QByteArray::number(count) + " times.";
    }
}

void appendGopSize(QByteArrayList &lines, qint64 maxGopSize)
{
    lines << QByteArray() << "max gop size: " + QByteArray::number(maxGopSize) << QByteArray();
}
