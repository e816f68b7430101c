/*
 * Writes each console line to standard error in the local 8-bit encoding, flushing after every
 * line.
 */
#include "console.h"

#include <iostream>

void printLine(const QString &text)
{
    std::cerr << text.toLocal8Bit().constData() << std::endl;
}
