// The MPEG-2 count: frames from the picture coding extensions.
#pragma once

#include "formats/examiners.h"

#include <QByteArray>

// What an extension adds to the frame count, from its first byte after the start code and the
// byte holding picture_structure: 1.0 for a frame picture, 0.5 for a field picture, nothing for
// an identifier below 8 or a picture_structure of 0.
double pictureCodingWeight(uchar identifierByte, uchar structureByte);

// Sums the extensions; the finished count is that sum truncated, a lone field picture's half
// dropped.
std::unique_ptr<FrameCounter> startMpeg2Count(bool listElements);
