#include "consolelines.h"

#include <cstdio>
#include <iostream>

void printText(const QByteArray &bytes)
{
    // A failed write or flush leaves the stream failed, which the exit code reads at the end.
    std::cerr.write(bytes.constData(), bytes.size());
    std::cerr.flush();
}

void printLine(const QByteArray &bytes)
{
    // One write per line, so a line is never split between writes.
    printText(bytes + '\n');
}

void printLine(const QString &text)
{
    printLine(text.toLocal8Bit());
}

void printLines(const QByteArrayList &lines)
{
    for (const QByteArray &line : lines)
        printLine(line);
}

bool writeStandardOutput(const QByteArray &bytes)
{
    const size_t size = size_t(bytes.size());
    if (std::fwrite(bytes.constData(), 1, size, stdout) == size && std::fflush(stdout) == 0)
        return true;
    printLine(QByteArrayLiteral("Couldn't write to standard output."));
    return false;
}

int exitCodeAfterStandardError(int exitCode)
{
    return exitCode == 0 && std::cerr.fail() ? 1 : exitCode;
}
