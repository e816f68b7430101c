// Gopscan: counts the frames of a raw video elementary stream.
#include "brokenpipe.h"
#include "commandline.h"
#include "helpversion.h"

int main(int argc, char *argv[])
{
    reportBrokenPipeAsWriteFailure();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromUtf8(argv[i]);
    int helpStatus = 0;
    if (answeredHelpOrVersion(arguments.mid(1), helpStatus))
        return helpStatus;
    return runGopscan(arguments);
}
