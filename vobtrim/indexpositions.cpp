#include "indexpositions.h"

#include "indexfields.h"

#include <QFileInfo>
#include <QStringBuilder>

namespace {

constexpr int minPositionDigits = 9;
// Hexadecimal digits of the largest position.
constexpr int maxPositionDigits = 16;

} // namespace

QString sizedForm(const QString &line, qint64 position, qint64 size)
{
    // Built in one allocation: stage 1 makes one such line per entry.
    return line.leftRef(line.lastIndexOf(QLatin1Char(':')) + 1) % QLatin1Char(' ') % QString::number(position)
           % QLatin1String(", size: ") % QString::number(size);
}

QStringList calculateSizes(const QString &indexText, const QString &subPath)
{
    return calculateSizes(trimmedIndexLines(indexText), subPath);
}

QStringList calculateSizes(QStringList lines, const QString &subPath)
{
    // Walking backwards, each entry already knows where the next one starts.
    qint64 nextPosition = fileSize(subPath);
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
    qint64 runningPosition = 0;
    for (const QString &line : lines) {
        const IndexEntry entry = readIndexEntry(line);
        if (!entry.isEntry) {
            adjusted.append(line);
            continue;
        }
        // A line without the key keeps its text; its bytes still count.
        const int keyAt = entry.filePositionKey;
        adjusted.append(keyAt < 0 ? line : line.leftRef(keyAt + key.size()) % filePositionText(runningPosition));
        runningPosition += sizeOf(line);
    }
    return adjusted;
}

QString filePositionText(qint64 position)
{
    if (position < 0)
        return QString::number(position, 16).rightJustified(minPositionDigits, QLatin1Char('0'));
    // Written backwards into one buffer: stage 4 makes one per kept entry.
    char text[maxPositionDigits];
    int start = maxPositionDigits;
    do {
        text[--start] = "0123456789abcdef"[position & 0xF];
        position >>= 4;
    } while (position != 0);
    while (start > maxPositionDigits - minPositionDigits)
        text[--start] = '0';
    return QString::fromLatin1(text + start, maxPositionDigits - start);
}
