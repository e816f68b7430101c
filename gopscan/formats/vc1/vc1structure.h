// The VC-1 row's structure: advanced profile frame headers and entry points.
#pragma once

#include "formats/examiners.h"

#include <memory>

// Every frame start code is one frame, typed by its frame header's PTYPE, or the first field's
// type in FPTYPE for a field interlaced frame (FCM, read when the sequence header's INTERLACE
// is set), which counts as a field pair. Every I frame is a key frame; its GOP is closed when an
// entry point header with CLOSED_ENTRY set and BROKEN_LINK clear comes right before it.
std::unique_ptr<StructureReader> startVc1Structure();
