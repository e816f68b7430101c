#include "indexpositions.h"

#include "indexfields.h"

#include <QFileInfo>

namespace {

bool isEntry(const QString &line)
{
    return line.startsWith(QLatin1String("timestamp"));
}

QString sizedForm(const QString &line, qint64 position, qint64 size)
{
    return line.left(line.lastIndexOf(QLatin1Char(':')) + 1) + QLatin1Char(' ')
           + QString::number(position) + QStringLiteral(", size: ") + QString::number(size);
}

} // namespace

QStringList calculateSizes(const QString &indexText, const QString &subPath)
{
    QStringList lines = trimmedIndexLines(indexText);
    // Walking backwards, each entry already knows where the next one starts.
    qint64 nextPosition = fileSize(subPath);
    for (int i = lines.size() - 1; i >= 0; --i) {
        const QString &line = lines.at(i);
        if (!isEntry(line))
            continue;
        const qint64 position = hexPositionOf(line);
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
    const QString key = QStringLiteral(", filepos: ");
    QStringList adjusted;
    adjusted.reserve(lines.size());
    qint64 runningPosition = 0;
    for (const QString &line : lines) {
        if (!line.startsWith(QLatin1String("timestamp:"))) {
            adjusted.append(line);
            continue;
        }
        // A line without the key keeps its text; its bytes still count.
        const int keyAt = line.indexOf(key);
        adjusted.append(keyAt < 0 ? line : line.left(keyAt + key.size()) + filePositionText(runningPosition));
        runningPosition += sizeOf(line);
    }
    return adjusted;
}

QString filePositionText(qint64 position)
{
    return QString::number(position, 16).rightJustified(9, QLatin1Char('0'));
}
