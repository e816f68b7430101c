#include "platform.h"

#include "readuntildone.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <unistd.h>
#endif

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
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
    return readUntilDone(data, size, [&](char *at, qint64 wanted) {
        const qint64 done = at - data;
        for (;;) {
            const ssize_t read = ::pread(handle, at, size_t(wanted), off_t(offset + done));
            if (read >= 0 || errno != EINTR)
                return qint64(read);
        }
    });
#else
    Q_UNUSED(handle) Q_UNUSED(data) Q_UNUSED(size) Q_UNUSED(offset)
    return -1;
#endif
}

void reportBrokenPipeAsWriteFailure()
{
#ifdef Q_OS_UNIX
    // A script that reads standard output and closes the pipe early must still get the last
    // lines on standard error; the write then fails with EPIPE.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

bool processorHasAvx2()
{
#if defined(__GNUC__) && defined(__x86_64__)
    // Initialised first: the first call may come before main(), from a constant of another file.
    static const bool hasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return hasAvx2;
#else
    return false;
#endif
}

void waitBriefly()
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    _mm_pause();
#endif
}
