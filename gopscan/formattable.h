// The table of stream formats and how a path chooses its row.
#pragma once

#include "frameformat.h"

#include <QString>

enum class StreamFormat { H264, Vc1, Mpeg4Part2, Mpeg2, Hevc };

const FrameFormat &frameFormat(StreamFormat format);

// The first row, in table order, one of whose endings the path has; null when none has.
const FrameFormat *formatOfPath(const QString &path);
