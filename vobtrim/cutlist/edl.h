// The EDL form, as media players and commercial detectors write it: "START END [ACTION]" a line.
#pragma once

#include "cutlist/formreading.h"

// True when some line that isn't blank or a "##" comment is there and none holds a comma.
bool looksLikeEdl(const QStringList &lines);

// The removed ranges: times in seconds, as [h:]mm:ss[.fff] or as #FRAME (with rate); ACTION 0
// (cut) and 3 (commercial break) remove, 1 (mute), 2 (scene marker) and a line of two fields
// are passed over, and so are blank lines and lines beginning with "##".
FormReading readEdl(const QStringList &lines, const FrameRate &rate);
