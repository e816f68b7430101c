/*
 * Wraps the system calls the output code needs for each platform: Windows uses the C runtime and
 * Win32 calls, other systems POSIX calls, with Linux-only hints for write-back and large pages.
 * File durability, rename, same-file checks and signal handling each sit in one function whose
 * branches share a signature, so callers never test the platform.
 */
#include "output/platformfile.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>

#include <cstdlib>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

bool syncToDisk(QFileDevice &file)
{
    const int handle = file.handle();
    // A closed QFileDevice has handle -1, so there is nothing to sync.
    if (handle < 0)
        return false;
#ifdef Q_OS_WIN
    return _commit(handle) == 0;
#else
    return fsync(handle) == 0;
#endif
}

void startWriteBack(QFileDevice &file, qint64 offset, qint64 length)
{
#ifdef Q_OS_LINUX
    const int handle = file.handle();
    if (handle >= 0)
        sync_file_range(handle, offset, length, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(file);
    Q_UNUSED(offset);
    Q_UNUSED(length);
#endif
}

bool renameOver(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
           != 0;
#else
    // rename(2) replaces a link at the new name, not the file it points to.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

bool syncFolder(const QString &folder)
{
#ifdef Q_OS_WIN
    // NTFS commits a rename with the file (MOVEFILE_WRITE_THROUGH above).
    Q_UNUSED(folder);
    return true;
#else
    // O_DIRECTORY makes the open fail unless the path is a folder; fsync on this descriptor
    // flushes the folder's entries.
    const int handle = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return false;
    // EINVAL: this file system keeps no folder data to sync.
    const bool synced = fsync(handle) == 0 || errno == EINVAL;
    // Closed only after errno was read, since close could change it.
    close(handle);
    return synced;
#endif
}

bool isSameFile(const QString &first, const QString &second)
{
#ifdef Q_OS_WIN
    const auto identity = [](const QString &path, BY_HANDLE_FILE_INFORMATION &info) {
        // Access 0 asks only for metadata; FILE_FLAG_BACKUP_SEMANTICS lets the call open a folder
        // too, and the share flags keep it from failing on files others hold open.
        const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()), 0,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return false;
        const bool read = GetFileInformationByHandle(handle, &info) != 0;
        CloseHandle(handle);
        return read;
    };
    BY_HANDLE_FILE_INFORMATION a;
    BY_HANDLE_FILE_INFORMATION b;
    return identity(first, a) && identity(second, b) && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber
           && a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
#else
    struct stat a;
    struct stat b;
    // stat follows links, so a link and its target compare equal.
    return stat(QFile::encodeName(first).constData(), &a) == 0 && stat(QFile::encodeName(second).constData(), &b) == 0
           && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
#endif
}

void adviseLargePages(void *data, qint64 size)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    const qintptr page = sysconf(_SC_PAGESIZE);
    // Rounds the start up and the end down to whole pages. With 4096-byte pages, data 0x1000100
    // and 3 MiB give 0x1001000 to 0x1300000, just under 3 MiB, which is enough to advise.
    const qintptr begin = (reinterpret_cast<qintptr>(data) + page - 1) / page * page;
    const qintptr end = (reinterpret_cast<qintptr>(data) + qintptr(size)) / page * page;
    // A failure leaves ordinary pages: the buffer works the same.
    if (end - begin >= largePageSize)
        madvise(reinterpret_cast<void *>(begin), size_t(end - begin), MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

void onInterruptSignals(void (*handler)(int))
{
#ifdef Q_OS_UNIX
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // One signal at a time: the handler ends the process.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&action.sa_mask, signal);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
#else
    Q_UNUSED(handler);
#endif
}

void holdInterrupts(bool hold)
{
#ifdef Q_OS_UNIX
    sigset_t interrupts;
    sigemptyset(&interrupts);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&interrupts, signal);
    // pthread_sigmask changes only the calling thread's mask.
    pthread_sigmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &interrupts, nullptr);
#else
    Q_UNUSED(hold);
#endif
}

void removeFileNow(const char *path)
{
#ifdef Q_OS_WIN
    _unlink(path);
#else
    unlink(path);
#endif
}

void exitNow(int status)
{
    // _Exit skips atexit handlers and stdio flushing, which keeps it usable from a signal handler.
    std::_Exit(status);
}
