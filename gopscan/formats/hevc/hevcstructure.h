// The H.265 row's structure: slice types, IRAP pictures and GOPs.
#pragma once

#include "formats/examiners.h"

#include <memory>

// Every picture the count counts is one frame, typed by its first slice segment's slice_type
// (read past the PPS's num_extra_slice_header_bits). Key frames are the IRAP pictures of types
// 16 to 21; a GOP is closed at an IDR or BLA picture, and at a CRA picture when no RASL
// picture follows before the next key frame.
std::unique_ptr<StructureReader> startHevcStructure();
