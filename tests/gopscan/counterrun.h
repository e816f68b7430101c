// A counter's result together with the lines it printed.
#pragma once

#include "countframes.h"
#include "formattable.h"
#include "report/framecount.h"
#include "stderrcapture.h"
#include "testinputs.h"

#include <QIODevice>
#include <QString>

struct CounterRun
{
    FrameCount count;
    QByteArrayList lines;
};

template <typename Count>
CounterRun capturedRun(Count count)
{
    StandardErrorCapture capture;
    const FrameCount result = count();
    return {result, capture.lines()};
}

// Counts `input` as the row of `format` does; `path` names it in messages.
inline CounterRun countAs(StreamFormat format, QIODevice &input, const QString &path,
                          bool listElements, bool noProgress)
{
    return capturedRun([&] {
        return countInput(formatRow(format), input, path, {listElements, noProgress});
    });
}

// Counts `stream` from memory, read as a file is read.
inline CounterRun countBytesAs(StreamFormat format, const QByteArray &stream, bool listElements,
                               bool noProgress)
{
    MemoryInput input(stream);
    return countAs(format, input, QStringLiteral("in"), listElements, noProgress);
}

inline QByteArrayList progressLinesIn(const QByteArrayList &lines)
{
    QByteArrayList found;
    for (const QByteArray &line : lines) {
        if (line.startsWith("Frame count analyse at "))
            found << line;
    }
    return found;
}
