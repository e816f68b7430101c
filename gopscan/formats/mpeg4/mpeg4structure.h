// The MPEG-4 Part 2 row's structure: VOP coding types, not-coded VOPs and GOV headers.
#pragma once

#include "formats/examiners.h"

#include <memory>

// Every VOP start code is one frame, typed by vop_coding_type (I, P, B, S for sprite and GMC
// VOPs), or "not coded" when vop_coded is 0 (read with the video object layer's
// vop_time_increment_resolution). Every coded I-VOP is a key frame; its GOP is closed when a GOV
// header with closed_gov set and broken_link clear comes right before it.
std::unique_ptr<StructureReader> startMpeg4Structure();
