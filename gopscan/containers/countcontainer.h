// Counts the frames of the video stream inside a container file, with the counter of its codec.
#pragma once

#include "containertable.h"
#include "countframes.h"

// Finds the video stream (printing one refusal line where there is none to count), then prints
// the codec's announcement and the container line, counts as the raw stream would be counted
// and prints the transport error line where the demuxer met damage.
FrameCount countContainerFrames(const ContainerFormat &container, const QString &path,
                                const CountOptions &options);
