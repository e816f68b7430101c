// A muxer's split list given as the cut list itself: "parts:START-END,+START-END...".
#pragma once

#include "cutlist/formreading.h"

// True when the argument begins with "parts:".
bool isSplitParts(const QString &argument);

// The kept ranges in list order; times as hh:mm:ss[.fffffffff] or a number followed by "s" or
// "ms". An empty START is the previous range's end (0 for the first), an empty END the end of
// the input (only on the last range). Every range after the first begins with "+": without it
// the muxer writes separate files, which one output can't be, and the item is refused.
FormReading readSplitParts(const QString &argument);
