#include "console.h"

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
