// Counts the frames of one input as a row of the format table says: opens, scans, reports and
// returns the count.
#pragma once

#include "frameformat.h"
#include "framecount.h"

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

// Counts the file at `path`. Not completed (count 0) when it cannot be opened or read or holds
// more than the format's buffer cap without an examinable start code; each prints one line.
FrameCount countFormatFrames(const FrameFormat &format, const QString &path,
                             const CountOptions &options);

// The same count on an input that is already open; `path` names it in messages.
FrameCount countFormatInput(const FrameFormat &format, QIODevice &input, const QString &path,
                            const CountOptions &options);
