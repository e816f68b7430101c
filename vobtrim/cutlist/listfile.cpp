#include "cutlist/listfile.h"

#include "output/inputfile.h"

#include <QFile>

bool readListFile(const QString &path, qint64 maxSize, QStringList &lines)
{
    // The type is tested before the open: a FIFO would wait, a device never end.
    if (!isRegularFileWithin(path, maxSize))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes;
    // One read more than the limit shows a file that grew past it since the test.
    bytes.resize(int(maxSize) + 1);
    const qint64 got = file.read(bytes.data(), maxSize + 1);
    if (got < 0 || got > maxSize)
        return false;
    bytes.truncate(int(got));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return true;
}
