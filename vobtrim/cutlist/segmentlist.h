// A lossless cutter's segment list (CSV): "START,END[,NAME[,...]]" a line, ranges kept.
#pragma once

#include "cutlist/formreading.h"

// True when the first line that isn't blank holds a comma.
bool looksLikeSegmentList(const QStringList &lines);

// The kept ranges in list order: times in seconds or hh:mm:ss.fff; an empty END keeps to the
// end of the input (only on the last range). A first line whose first field is no time is a
// header; a field may be quoted ("a, ""b""") and then holds commas and quotes.
FormReading readSegmentList(const QStringList &lines);
