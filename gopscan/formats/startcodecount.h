// The VC-1 and MPEG-4 Part 2 count: every start code searched is one frame.
#pragma once

#include "formats/examiners.h"

// Counts each occurrence of the row's 4-byte start code (00 00 01 0D for VC-1, 00 00 01 B6 for
// MPEG-4 Part 2); nothing after it is read.
std::unique_ptr<FrameCounter> startFrameStartCodeCount(bool listElements);
