/*
 * Turns index lines into the sized form for stage 1 and rewrites their file positions for stage 4.
 * calculateSizes walks the entries backwards from the .sub's size, so each entry's size is the gap
 * up to the following entry's position. adjustFilePositions then walks forwards summing sizes that
 * sizeOf reads back from the sized form, so it expects lines that calculateSizes produced. Both
 * position writers share positionDigits, which fills a stack buffer from its right end.
 */
#include "vobsub/indexpositions.h"

#include "cutlist/decimaltext.h"
#include "vobsub/indexfields.h"

#include <QFileInfo>
#include <QStringBuilder>

#include <algorithm>

namespace {

// Positions are padded on the left to this many digits.
constexpr int minPositionDigits = 9;
// Hexadecimal digits of the largest position.
constexpr int maxPositionDigits = 16;

// filePositionText of a position not below 0, written backwards into text
// (maxPositionDigits long): stage 4 writes one per kept entry.
QLatin1String positionDigits(char *text, qint64 position)
{
    // Example: position 26 (0x1a) writes 'a' at 15 and '1' at 14, then zeros at 13 down to 7, and
    // returns the nine characters "00000001a".
    int start = maxPositionDigits;
    do {
        text[--start] = "0123456789abcdef"[position & 0xF];
        position >>= 4;
    } while (position != 0);
    while (start > maxPositionDigits - minPositionDigits)
        text[--start] = '0';
    return QLatin1String(text + start, maxPositionDigits - start);
}

} // namespace

// Example: position 26 and size 100 turn "timestamp: 00:00:01:000, filepos: 00000001a" into
// "timestamp: 00:00:01:000, filepos: 26, size: 100"; a line with no ":" keeps none of its text.
QString sizedForm(const QString &line, qint64 position, qint64 size)
{
    // Built in one allocation: stage 1 makes one such line per entry.
    const QLatin1String sizeKey(", size: ");
    // Room for a leading blank, two decimals of at most maxDecimalLength digits and the nine
    // characters of ", size: ".
    char numbers[2 * maxDecimalLength + 16];
    char *end = numbers;
    *end++ = ' ';
    end = putDecimal(end, position);
    end = std::copy(sizeKey.begin(), sizeKey.end(), end);
    end = putDecimal(end, size);
    return line.leftRef(line.lastIndexOf(QLatin1Char(':')) + 1) % QLatin1String(numbers, int(end - numbers));
}

QStringList calculateSizes(const QString &indexText, const QString &subPath)
{
    return calculateSizes(trimmedIndexLines(indexText), subPath);
}

QStringList calculateSizes(QStringList lines, const QString &subPath)
{
    // Walking backwards, each entry already knows where the next one starts.
    qint64 nextPosition = fileSize(subPath);
    // Example: entries at 0 and 100 in a .sub of 250 bytes get sizes 100 and 150; lines that are
    // not entries neither change nor move nextPosition.
    for (int i = lines.size() - 1; i >= 0; --i) {
        const QString &line = lines.at(i);
        const IndexEntry entry = readIndexEntry(line);
        if (!entry.isEntry)
            continue;
        const qint64 position = entry.position;
        lines[i] = sizedForm(line, position, nextPosition - position);
        nextPosition = position;
    }
    return lines;
}

qint64 fileSize(const QString &path)
{
    // An empty path, a missing file or a directory all give 0, so the last entry's size then comes
    // out as minus its position.
    if (path.isEmpty())
        return 0;
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

QStringList adjustFilePositions(const QStringList &lines)
{
    const QString key = filePositionKey();
    QStringList adjusted;
    adjusted.reserve(lines.size());
    // The first entry gets 0 because each size is added only after its line is written; sizes 100
    // then 150 give positions 000000000 and 000000064.
    qint64 runningPosition = 0;
    for (const QString &line : lines) {
        const IndexEntry entry = readIndexEntry(line);
        if (!entry.isEntry) {
            adjusted.append(line);
            continue;
        }
        // A line without the key keeps its text; its bytes still count.
        const int keyAt = entry.filePositionKey;
        if (keyAt < 0) {
            adjusted.append(line);
        } else if (runningPosition < 0) {
            adjusted.append(line.leftRef(keyAt + key.size()) % filePositionText(runningPosition));
        } else {
            char text[maxPositionDigits];
            adjusted.append(line.leftRef(keyAt + key.size()) % positionDigits(text, runningPosition));
        }
        // sizeOf reads the text after the last ":", which is the size in the sized form.
        runningPosition += sizeOf(line);
    }
    return adjusted;
}

QString filePositionText(qint64 position)
{
    // A negative position keeps its minus sign and is padded on the left with zeros up to nine
    // characters.
    if (position < 0)
        return QString::number(position, 16).rightJustified(minPositionDigits, QLatin1Char('0'));
    char text[maxPositionDigits];
    return positionDigits(text, position);
}
