// Random access to a seekable device through one buffer filled in blocks:
// memory stays one block whatever the device's size. A load just past what the
// buffer holds keeps the buffer's tail and reads on from where the last read
// ended, so a walk that moves forward reads the device forward, without a
// seek; only a jump ahead or back seeks.
#pragma once

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

class ReadWindow
{
public:
    // The device must be open for reading and seekable; its size is taken now.
    ReadWindow(QIODevice &device, int blockSize);

    qint64 size() const { return deviceSize; }

    // Makes the bytes [position, position + length) readable through at();
    // length is at most the block size. False when they don't all lie inside
    // the device, or when a read fails (readFailed() then tells).
    bool load(qint64 position, int length)
    {
        // Most loads fall inside the block already read: decided here, inline.
        if (position >= bufferStart && length >= 0 && position + length <= bufferStart + filled)
            return true;
        return loadBlock(position, length, blockSize());
    }

    // The same, but reads no further than position + length: for a reader that
    // knows where the bytes it needs end, and would waste a read past them.
    bool loadOnly(qint64 position, int length)
    {
        if (position >= bufferStart && length >= 0 && position + length <= bufferStart + filled)
            return true;
        return loadBlock(position, length, length);
    }

    // A byte that the last successful load covered.
    uchar at(qint64 position) const { return uchar(buffer.at(int(position - bufferStart))); }
    const char *data(qint64 position) const { return buffer.constData() + (position - bufferStart); }
    // How many bytes from position on the buffer holds; 0 when it doesn't hold position.
    qint64 heldFrom(qint64 position) const
    {
        return position >= bufferStart && position < bufferStart + filled ? bufferStart + filled - position : 0;
    }
    int blockSize() const { return buffer.size(); }

    bool readFailed() const { return failed; }

private:
    // Loads [position, position + length), reading up to readLength bytes from position on.
    bool loadBlock(qint64 position, int length, int readLength);

    QIODevice &device;
    QByteArray buffer;
    qint64 deviceSize = 0;
    qint64 bufferStart = 0;
    int filled = 0;
    bool failed = false;
};
