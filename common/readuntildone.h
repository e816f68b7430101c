// The read-until-done loop: a read may hand over fewer bytes than asked for (a pipe gives what
// it holds, a system call may be cut short), so reads go on until the bytes are in, the input
// ends or a read fails.
#pragma once

#include <QIODevice>
#include <QtGlobal>

// Calls `read(data + got, size - got)` until `size` bytes are in or it returns 0 (the end).
// Returns how many bytes came, or -1 when a read returned a negative number (a failure).
template <typename Read>
qint64 readUntilDone(char *data, qint64 size, Read read)
{
    qint64 got = 0;
    while (got < size) {
        const qint64 now = read(data + got, size - got);
        if (now < 0)
            return -1;
        if (now == 0)
            break;
        got += now;
    }
    return got;
}

// The loop on a device's reads.
inline qint64 readUntilDone(QIODevice &device, char *data, qint64 size)
{
    return readUntilDone(data, size,
                         [&device](char *at, qint64 wanted) { return device.read(at, wanted); });
}
