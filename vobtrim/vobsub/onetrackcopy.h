// Stage 4 of a one-track cut: the cut .sub is the kept entries' bytes laid end to end.
#pragma once

#include "vobsub/bytecopyresult.h"

class QIODevice;
struct IndexRecords;

// Copies the byte range of every kept entry (position and size) from input to
// output, in line order; entries that follow each other in the input are
// copied as one range. Memory stays one copy block whatever the sizes. A
// range that reaches past the end of the input is a read failure: the input
// changed since it was measured.
ByteCopyResult copyKeptRanges(QIODevice &input, QIODevice &output, const IndexRecords &records);
