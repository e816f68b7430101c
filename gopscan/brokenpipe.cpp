#include "brokenpipe.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

void reportBrokenPipeAsWriteFailure()
{
#ifdef Q_OS_UNIX
    // A script that reads the JSON object and closes the pipe early must still get the
    // "framecount:" line on standard error; the write then fails with EPIPE.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}
