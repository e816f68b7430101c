// Whether an index is cut track by track: an index of several subtitle tracks
// in one .sub (a DVD rip keeps every language so) can't be measured from one
// entry's position to the next.
#pragma once

struct IndexRecords;

// True when the index holds entries in more than one "id:"
// section, or entries whose positions don't ascend in line order (equal
// positions ascend). Otherwise the entries are one track in file order, and
// each reaches up to the next.
bool isCutTrackByTrack(const IndexRecords &records);
