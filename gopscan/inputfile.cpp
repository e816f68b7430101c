/*
 * Opens the input unbuffered and read-only, and prints the open and read failure lines, each
 * naming the path, through printLine.
 */
#include "inputfile.h"

#include "console.h"

bool openInput(QFile &input)
{
    return input.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void printOpenFailure(const QString &path)
{
    printLine(QStringLiteral("Couldn't open ") + path + QStringLiteral(" for frame parsing."));
}

void printReadFailure(const QString &path)
{
    printLine(QStringLiteral("Couldn't read ") + path + QStringLiteral(" for frame parsing."));
}
