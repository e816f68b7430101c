// Chooses the frame counter by the input's extension, announces it and runs it.
#pragma once

#include "countformat.h"
#include "framecount.h"

#include <QString>

// The chosen counter's result; not completed (count 0) for an unsupported extension.
FrameCount countFrames(const QString &path, const CountOptions &options);
