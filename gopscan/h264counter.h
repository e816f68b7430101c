// Counts the pictures of an H.264 Annex B byte stream.
#pragma once

#include "framecount.h"

#include <QIODevice>
#include <QString>

// Counts the pictures of the stream at `path`. After a completed scan the result is the number
// of pictures minus one (-1 for none), as callers expect; 0 when the input cannot be opened or
// read, or holds more than 40 MiB without a start code. Prints progress lines, with
// `listElements` one line per picture, and after a completed scan the NAL statistics.
FrameCount countH264Frames(const QString &path, bool listElements, bool noProgress);

// The same count on an input that is already open; `path` names it in messages.
FrameCount countH264Input(QIODevice &input, const QString &path, bool listElements,
                          bool noProgress);
