// Reading a cut list or key frame list file: a regular file of bounded size, as text lines.
#pragma once

#include <QString>
#include <QStringList>

// The largest cut list file read.
constexpr qint64 maxCutListFileSize = qint64(1) << 20;
// The largest key frame list read: a stream prober's list of every frame of a long film.
constexpr qint64 maxKeyFrameFileSize = qint64(64) << 20;

// The lines of a regular file of at most maxSize bytes, decoded as UTF-8 (a byte-order mark
// dropped), each without its line end (LF or CR LF). False when it isn't one or can't be read.
bool readListFile(const QString &path, qint64 maxSize, QStringList &lines);
