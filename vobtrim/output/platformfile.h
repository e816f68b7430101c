// The two file system calls Qt 5 lacks, each in one small function per platform.
#pragma once

#include <QString>

class QFileDevice;

// Asks the system to put the open file's bytes on disk (fsync). False on failure.
bool syncToDisk(QFileDevice &file);

// Renames from over to, replacing what is at to (a file, or a link itself,
// never its target) in one step. False on failure; then to is left as it was.
bool renameOver(const QString &from, const QString &to);
