// What a frame counter hands back to its caller.
#pragma once

#include <QtGlobal>

struct FrameCount
{
    qint64 frames = 0;      // the number printed after "framecount: "
    bool completed = false; // false when the input could not be counted to its end
};
