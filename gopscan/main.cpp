// Gopscan: counts the frames of a raw video elementary stream.
#include "commandline.h"
#include "consolelines.h"
#include "platform.h"

int main(int argc, char *argv[])
{
    reportBrokenPipeAsWriteFailure();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromUtf8(argv[i]);
    return exitCodeAfterStandardError(runGopscan(arguments));
}
