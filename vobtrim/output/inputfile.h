// Which paths are read as input: regular files only, checked before opening,
// so a device, a FIFO or a folder is refused at once instead of read or waited on.
#pragma once

#include <QString>

// Largest index read: real ones are a few MB, and the whole index is held in
// memory several times over while it is cut.
constexpr qint64 maxIndexFileSize = qint64(64) << 20;

// True when path (after links) is a regular file of at most maxSize bytes
// (any size when maxSize is negative).
bool isRegularFileWithin(const QString &path, qint64 maxSize = -1);
