#include "text/textsink.h"

#include <QIODevice>

TextSink::TextSink(QIODevice &device, const TextFile &file)
    : device(&device)
    , file(&file)
{
    out.reserve(blockSize + blockSize / 4);
}

void TextSink::writeOut()
{
    if (!markWritten) {
        markWritten = true;
        failed = failed || device->write(file->mark) != file->mark.size();
    }
    if (file->encoding == TextFile::Bytes) {
        failed = failed || device->write(out) != out.size();
    } else {
        // A block ends with a whole line, so no UTF-8 sequence is split.
        const QByteArray bytes = encodedWithoutMark(*file, out);
        failed = failed || device->write(bytes) != bytes.size();
    }
    out.resize(0); // keeps the reserved block: its pages are touched once
}

bool TextSink::finish()
{
    if (!out.isEmpty() || !markWritten)
        writeOut();
    return !failed;
}
