// Counts the frames of a VC-1 or MPEG-4 Part 2 elementary stream by their frame start codes.
#pragma once

#include "framecount.h"

#include <QIODevice>
#include <QString>

// Counts the 00 00 01 0D (pattern 1, VC-1) or 00 00 01 B6 (pattern 2, MPEG-4 Part 2) start codes
// of the stream at `path`; 0 when the input cannot be opened or read, or for another pattern.
FrameCount countStartCodeFrames(const QString &path, int pattern, bool noProgress);

// The same count on an input that is already open; `path` names it in messages.
FrameCount countStartCodeInput(QIODevice &input, const QString &path, int pattern,
                               bool noProgress);
