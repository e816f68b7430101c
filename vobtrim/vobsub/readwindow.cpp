/*
 * The slow path of ReadWindow's loads, reached only when the requested bytes are not already
 * buffered.
 */
#include "vobsub/readwindow.h"
#include "readuntildone.h"

#include <QIODevice>

#include <cstring>

ReadWindow::ReadWindow(QIODevice &device, int blockSize)
    : device(device)
    , buffer(blockSize, Qt::Uninitialized)
    , deviceSize(device.size())
{
}

bool ReadWindow::loadBlock(qint64 position, int length, int readLength)
{
    // The bounds check uses the size taken at construction, so bytes a growing file adds later are
    // never read.
    if (position < 0 || length < 0 || length > buffer.size() || position > deviceSize - length)
        return false;
    if (position >= bufferStart && position + length <= bufferStart + filled)
        return true;
    // The bytes from the position on that the buffer holds move to its front.
    const qint64 held = heldFrom(position);
    // Example: with [1000,1100) buffered and 1050 requested, the 50 held bytes move to the front
    // and reading resumes at 1100.
    if (held > 0)
        std::memmove(buffer.data(), buffer.constData() + (position - bufferStart), size_t(held));
    bufferStart = position;
    filled = int(held);
    const qint64 readFrom = position + held;
    // At least length bytes are read, up to readLength, never past the device's end.
    const int want = int(qMin<qint64>(qMax(length, readLength), deviceSize - position));
    if (device.pos() != readFrom && !device.seek(readFrom)) {
        failed = true;
        // After a failure the buffer counts as empty, so at() serves no stale bytes.
        filled = 0;
        return false;
    }
    if (filled < want) {
        if (readUntilDone(device, buffer.data() + filled, want - filled) != want - filled) {
            failed = true;
            filled = 0;
            return false;
        }
        filled = want;
    }
    return true;
}
