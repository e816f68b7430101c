// The H.264 row's structure: slice types, IDR and recovery point pictures, field pairs.
#pragma once

#include "formats/examiners.h"

#include <memory>

// A picture starts at each coded slice (as the count has it) whose first_mb_in_slice is 0; its
// type is that slice's slice_type. Field pictures (field_pic_flag, read with the SPS's
// log2_max_frame_num and frame_mbs_only_flag) pair when the second follows the first with the
// same frame_num and the other parity. A key frame is an IDR picture or an I picture with a
// recovery point SEI message before it.
std::unique_ptr<StructureReader> startH264Structure();
