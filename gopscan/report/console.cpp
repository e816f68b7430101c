/*
 * Writes report text to standard error, flushing after each write. JSON or help text goes to
 * standard output, where a failed write is detected and reported.
 */
#include "report/console.h"

#include <cstdio>
#include <iostream>

void printText(const QByteArray &bytes)
{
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

bool writeStandardOutput(const QByteArray &bytes)
{
    const size_t size = size_t(bytes.size());
    // Success needs fwrite to take every byte and the flush to succeed. Otherwise one line goes to
    // standard error and the result is false.
    if (std::fwrite(bytes.constData(), 1, size, stdout) == size && std::fflush(stdout) == 0)
        return true;
    printLine(QByteArrayLiteral("Couldn't write to standard output."));
    return false;
}

void printLines(const QByteArrayList &lines)
{
    for (const QByteArray &line : lines)
        printLine(line);
}
