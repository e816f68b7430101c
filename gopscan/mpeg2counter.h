// Counts the frames of an MPEG-2 video elementary stream from its picture coding extensions.
#pragma once

#include "framecount.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Adds the extension whose start code begins at `position` of `buffer` to `frameCount`: 1.0 for
// a frame picture, 0.5 for a field picture, nothing for an identifier below 8 or a
// picture_structure of 0. `structureIndex` (position + startCodeLength + 2) must be in `buffer`.
void countPictureCodingExtension(int position, int startCodeLength, int structureIndex,
                                 const QByteArray &buffer, double &frameCount);

// Counts the frames of the stream at `path`, two field pictures making one; 0 when the input
// cannot be opened or read, or holds more than 20 MiB without an extension start code.
FrameCount countMpeg2Frames(const QString &path, bool noProgress);

// The same count on an input that is already open; `path` names it in messages.
FrameCount countMpeg2Input(QIODevice &input, const QString &path, bool noProgress);
