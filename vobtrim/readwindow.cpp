#include "readwindow.h"

#include <QIODevice>

ReadWindow::ReadWindow(QIODevice &device, int blockSize)
    : device(device)
    , buffer(blockSize, Qt::Uninitialized)
    , deviceSize(device.size())
{
}

bool ReadWindow::load(qint64 position, int length)
{
    if (position < 0 || length < 0 || length > buffer.size() || position > deviceSize - length)
        return false;
    if (position >= bufferStart && position + length <= bufferStart + filled)
        return true;
    // Refill from the position on: walks move forward, so the rest of the
    // block is what they ask for next.
    const int want = int(qMin<qint64>(buffer.size(), deviceSize - position));
    filled = 0;
    bufferStart = position;
    if (device.pos() != position && !device.seek(position)) {
        failed = true;
        return false;
    }
    while (filled < want) {
        const qint64 got = device.read(buffer.data() + filled, want - filled);
        if (got <= 0) {
            failed = true;
            return false;
        }
        filled += int(got);
    }
    return true;
}
