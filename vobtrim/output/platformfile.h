// The file system calls Qt 5 lacks, each in one small function per platform.
#pragma once

#include <QString>

class QFileDevice;

// Asks the system to put the open file's bytes on disk (fsync). False on failure.
bool syncToDisk(QFileDevice &file);

// Asks the system to start writing the open file's bytes [offset, offset +
// length) to disk now, without waiting, so that a later syncToDisk finds less
// to wait for. Only a hint: nothing where the system has no such call, and a
// write that fails is reported by syncToDisk.
void startWriteBack(QFileDevice &file, qint64 offset, qint64 length);

// Renames from over to, replacing what is at to (a file, or a link itself,
// never its target) in one step. False on failure; then to is left as it was.
bool renameOver(const QString &from, const QString &to);

// Syncs the folder itself (its entries: a rename into it) to disk. True when
// that is done, or where the system has no such call (Windows, or a file
// system that can't sync a folder); false when the sync fails.
bool syncFolder(const QString &folder);

// True when both paths exist and lead, after links, to the same file: the same
// device and inode (on Windows: volume and file index).
bool isSameFile(const QString &first, const QString &second);
