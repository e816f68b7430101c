// Where a text writer puts the cut: written to a device in blocks of about 256 KiB, encoded
// like the input with its mark in front, so that memory for the output stays small
// whatever the track's size.
#pragma once

#include "text/textfile.h"

#include <QByteArray>

class QIODevice;

class TextSink
{
public:
    // Writes to device (open), in file's encoding and after its mark.
    TextSink(QIODevice &device, const TextFile &file);

    // Writers append here; after a whole line, lineEnded() may hand it on.
    QByteArray out;

    // Called where out ends with a whole line: writes out when it holds a block.
    void lineEnded()
    {
        if (out.size() >= blockSize)
            writeOut();
    }
    // Writes what is left (and the mark, also of an empty cut); false when any write failed.
    bool finish();

private:
    // Large enough that writes stay few, small enough that its pages are few to touch.
    static constexpr int blockSize = 1 << 18;
    void writeOut();

    QIODevice *device;
    const TextFile *file;
    bool markWritten = false;
    bool failed = false;
};
