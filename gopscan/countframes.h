// The driver of one count: chooses the input's row of the format table, announces it, opens the
// input, scans it with the row's frame count (and structure, when asked) and returns the result.
#pragma once

#include "formattable.h"
#include "report/framecount.h"

#include <QIODevice>
#include <QString>

#include <vector>

struct CountOptions
{
    bool listElements = false; // one line per counted picture, where the format lists them
    bool noProgress = false;   // no progress lines
    bool structure = false;    // gather the stream's structure on the same pass
    bool reportStructure = false; // and print its report after the count's own lines
    bool keyFrames = false; // list the key frames with their times
    // With the structure: where its key frames are noted, if anywhere.
    std::vector<KeyFrameMark> *keyFrameLog = nullptr;
};

// The count of the file at `path` by the row its ending chooses; not completed (count 0) for an
// unsupported ending, which prints "Unsupported input: " and the path.
FrameCount countFrames(const QString &path, const CountOptions &options);

// Counts the file at `path` as `row` says. Not completed (count 0) when it cannot be opened or
// read or holds more than the row's buffer cap without an examinable start code; each prints one
// line.
FrameCount countFile(const FormatRow &row, const QString &path, const CountOptions &options);

// The same count on an elementary stream that is already open; `path` names it in messages.
// Whatever hands over a codec's bytes (a file, a pipe, a container's demuxer) counts through here.
FrameCount countInput(const FormatRow &row, QIODevice &input, const QString &path,
                      const CountOptions &options);
