// The MPEG-2 row's structure: picture coding types, frame and field pictures, GOP headers.
#pragma once

#include "formats/examiners.h"

#include <memory>

// A frame is a frame picture, two field pictures of opposite parity one after the other, or a
// field picture without its partner, each as its picture coding extension says; its type is
// its (first) picture header's picture_coding_type. Every I frame is a key frame; its GOP is
// closed when a GOP header with closed_gop set and broken_link clear comes right before it.
std::unique_ptr<StructureReader> startMpeg2Structure();
