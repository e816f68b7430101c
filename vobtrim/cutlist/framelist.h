// A commercial detector's frame list: "FILE PROCESSING COMPLETE <n> FRAMES AT <r>", a line of
// dashes, then "START END" frame pairs to remove.
#pragma once

#include "cutlist/formreading.h"

// True when the first line is the list's header.
bool looksLikeFrameList(const QStringList &lines);

// The removed ranges, each from frame START's start up to frame END's start. The rate is r/100
// of the header (2997, 2397 and 5994: the 1001 ratios), or `rate` when the header gives 0.
FormReading readFrameList(const QStringList &lines, const FrameRate &rate);
