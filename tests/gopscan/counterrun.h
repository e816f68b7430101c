// A counter's result together with the lines it printed.
#pragma once

#include "framecount.h"
#include "stderrcapture.h"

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
