/*
 * Checks that a path is a regular file, optionally capped in size.
 */
#include "output/inputfile.h"

#include <QFileInfo>

bool isRegularFileWithin(const QString &path, qint64 maxSize)
{
    const QFileInfo info(path);
    return info.isFile() && (maxSize < 0 || info.size() <= maxSize);
}
