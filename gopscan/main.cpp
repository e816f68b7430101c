// Gopscan: counts the frames of a raw video elementary stream.
#include "commandline.h"

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromUtf8(argv[i]);
    return runGopscan(arguments);
}
