// The codec of a video elementary stream told from its first telling start code, for program
// streams, whose stream ids do not name one.
#pragma once

#include "demuxer.h"

// Unknown until a start code that only one codec uses has been seen: a sequence header of
// MPEG-2 (B3), VC-1 (0F, or its entry point 0E), MPEG-4 Part 2 (visual object sequence B0 or
// video object layer 20-2F), an H.264 SPS or access unit delimiter, or an H.265 VPS, SPS or
// delimiter. Bytes before the first start code are passed over; an H.265 start code whose
// next byte is not there yet tells nothing.
VideoCodec codecOfStartCodes(const uchar *data, int size);
