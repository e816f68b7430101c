#include "output/console.h"

#include <iostream>

void printLine(const QString &text)
{
    // Every byte, a NUL inside an echoed index line included.
    const QByteArray bytes = text.toLocal8Bit();
    std::cerr.write(bytes.constData(), bytes.size());
    std::cerr << std::endl;
}
