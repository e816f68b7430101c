/*
 * On Unix, pread is repeated until all bytes are in or the file ends; elsewhere canReadAt is false
 * and readAt returns -1.
 */
#include "scan/readat.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

bool canReadAt()
{
#ifdef Q_OS_UNIX
    return true;
#else
    return false;
#endif
}

qint64 readAt(int handle, char *data, qint64 size, qint64 offset)
{
#ifdef Q_OS_UNIX
    qint64 got = 0;
    while (got < size) {
        const ssize_t read = ::pread(handle, data + got, size_t(size - got), off_t(offset + got));
        // A signal interrupting pread is no failure, so the read is retried.
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return -1;
        if (read == 0)
            break;
        got += read;
    }
    return got;
#else
    Q_UNUSED(handle) Q_UNUSED(data) Q_UNUSED(size) Q_UNUSED(offset)
    return -1;
#endif
}
