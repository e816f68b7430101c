#include "indexpositions.h"

#include "indexfields.h"

#include <QFileInfo>
#include <QStringBuilder>

QString sizedForm(const QString &line, qint64 position, qint64 size)
{
    // Built in one allocation: stage 1 makes one such line per entry.
    return line.leftRef(line.lastIndexOf(QLatin1Char(':')) + 1) % QLatin1Char(' ') % QString::number(position)
           % QLatin1String(", size: ") % QString::number(size);
}

QStringList calculateSizes(const QString &indexText, const QString &subPath)
{
    QStringList lines = trimmedIndexLines(indexText);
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
        adjusted.append(keyAt < 0 ? line : line.left(keyAt + key.size()) + filePositionText(runningPosition));
        runningPosition += sizeOf(line);
    }
    return adjusted;
}

QString filePositionText(qint64 position)
{
    return QString::number(position, 16).rightJustified(9, QLatin1Char('0'));
}
