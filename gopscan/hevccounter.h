// The H.265 row's examination: pictures of an Annex B byte stream, with NAL statistics.
#pragma once

#include "frameformat.h"

// Counts a picture at each first slice segment of a layer-0 picture, listing it when
// `listElements` is set. The finished count is the number of pictures itself, after the NAL
// statistics have been printed.
std::unique_ptr<StartCodeExaminer> startHevcCount(bool listElements);
