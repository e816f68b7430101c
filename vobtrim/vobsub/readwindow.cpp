#include "vobsub/readwindow.h"

#include <QIODevice>

namespace {

constexpr qint64 keptBehind = 32 * 1024;

} // namespace

ReadWindow::ReadWindow(QIODevice &device, int blockSize)
    : device(device)
    , buffer(blockSize, Qt::Uninitialized)
    , deviceSize(device.size())
{
}

bool ReadWindow::loadBlock(qint64 position, int length)
{
    if (position < 0 || length < 0 || length > buffer.size() || position > deviceSize - length)
        return false;
    if (position >= bufferStart && position + length <= bufferStart + filled)
        return true;
    // Walks move forward, so the block mostly reaches ahead; it keeps a little
    // behind the position too, for walks of several tracks whose packs
    // interleave and so start a little before where the last one stopped.
    const qint64 behind = position > bufferStart ? qMin<qint64>(qMin<qint64>(keptBehind, buffer.size() - length), position) : 0;
    bufferStart = position - behind;
    const int want = int(qMin<qint64>(buffer.size(), deviceSize - bufferStart));
    filled = 0;
    if (device.pos() != bufferStart && !device.seek(bufferStart)) {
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
