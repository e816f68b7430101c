// The H.264 row's examination: pictures of an Annex B byte stream, with NAL statistics.
#pragma once

#include "frameformat.h"

// Counts a picture at each slice NAL unit whose lead bit (first_mb_in_slice 0) is set, listing
// it when `listElements` is set. The finished count is the number of pictures minus one (-1 for
// none), printed after the NAL statistics.
std::unique_ptr<StartCodeExaminer> startH264Count(bool listElements);
