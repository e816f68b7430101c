/*
 * Opens read-only and unbuffered; the result is whether QFile opened it.
 */
#include "openinput.h"

bool openInput(QFile &input)
{
    return input.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}
