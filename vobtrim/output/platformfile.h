// The system calls Qt 5 lacks (file system, memory, signals), each in one small function per platform.
#pragma once

#include <QString>
#include <QtGlobal>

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

// The size of a large page (2 MiB on x86-64 and most ARM64 systems): a buffer that starts on
// such a boundary can be backed by large pages from its first byte.
constexpr qint64 largePageSize = qint64(2) << 20;

// Asks the system to back the whole pages of [data, data + size) with large pages (Linux:
// madvise MADV_HUGEPAGE): filling a buffer of megabytes then costs a few page faults instead
// of one per 4 KiB, which on a virtual machine cost more than the copy itself. Only a hint:
// call it before the buffer is first touched; it does nothing where the system has no such call.
void adviseLargePages(void *data, qint64 size);

// Calls handler(signal) on SIGINT, SIGTERM and SIGHUP, from the signal: it may only make
// async-signal-safe calls (removeFileNow, exitNow). Nothing where the system has no such
// signals (Windows: Ctrl+C keeps ending the process as it does).
void onInterruptSignals(void (*handler)(int));

// Holds SIGINT, SIGTERM and SIGHUP back while hold is true (one that arrives meanwhile is
// handled on release), so that a file and the note of it are made as one step.
void holdInterrupts(bool hold);

// Removes the file named path (an encoded, NUL-terminated name); safe in a signal handler.
void removeFileNow(const char *path);

// Ends the process at once with status, running no exit handlers; safe in a signal handler.
[[noreturn]] void exitNow(int status);
