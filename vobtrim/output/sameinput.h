// The check that keeps a run from replacing its own input: an output name may
// lead, through a link or as a hard link, to the very file that is read.
#pragma once

#include <QString>
#include <QStringList>

// The first of inputPaths that outputPath leads to (the same file, after links:
// same device and inode), or an empty text when it leads to none of them or
// doesn't exist yet.
QString inputAtOutput(const QString &outputPath, const QStringList &inputPaths);
