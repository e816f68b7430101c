#include "vobsub/indexfields.h"

namespace {

// The longest run of decimal digits that can't overflow.
constexpr int maxPlainDigits = 18;

// The text, trimmed, read as QString::toLongLong(nullptr, 10) reads it. The
// sized form's plain digits are read in place, as stages 3 and 4 read them on
// every entry; any other text goes to Qt's reading.
qint64 decimalOf(QStringView text)
{
    const QStringView digits = text.trimmed();
    if (!digits.isEmpty() && digits.size() <= maxPlainDigits) {
        qint64 value = 0;
        bool plain = true;
        for (const QChar c : digits) {
            const ushort u = c.unicode();
            if (u < '0' || u > '9') {
                plain = false;
                break;
            }
            value = value * 10 + (u - '0');
        }
        if (plain)
            return value;
    }
    return digits.toString().toLongLong(nullptr, 10);
}

} // namespace

QStringList trimmedIndexLines(const QString &indexText)
{
    QStringList lines = indexText.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = line.trimmed();
    return lines;
}

TextSpan timeCodeSpanOf(const QString &line)
{
    return readIndexEntry(line).timeCode;
}

QString timeCodeFieldOf(const QString &line)
{
    const TextSpan span = timeCodeSpanOf(line);
    return line.mid(span.start, span.end - span.start);
}

double timeOf(const QString &line)
{
    return readIndexEntry(line).seconds;
}

qint64 hexPositionOf(const QString &line)
{
    return readIndexEntry(line).position;
}

qint64 sizeOf(const QString &line)
{
    return decimalOf(QStringView(line).mid(line.lastIndexOf(QLatin1Char(':')) + 1));
}

qint64 positionOf(const QString &line)
{
    const int sizeColon = line.lastIndexOf(QLatin1Char(':'));
    if (sizeColon <= 0)
        return 0;
    const int start = line.lastIndexOf(QLatin1Char(':'), sizeColon - 1) + 1;
    const int comma = line.indexOf(QLatin1Char(','), start);
    return decimalOf(QStringView(line).mid(start, (comma < 0 ? line.size() : comma) - start));
}
