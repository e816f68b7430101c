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
    // One byte more than its size: a file that grew since is refused, not read in part.
    QByteArray bytes(int(qMin(file.size(), maxSize)) + 1, Qt::Uninitialized);
    const qint64 got = file.read(bytes.data(), bytes.size());
    if (got < 0 || got == bytes.size())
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
