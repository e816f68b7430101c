// The statistics printed after a completed H.265 scan.
#pragma once

#include "hevctally.h"

#include <QByteArrayList>

// The summary's lines in order (an empty entry is an empty line); the entries of each block in
// ascending header byte.
QByteArrayList hevcSummaryLines(const HevcTally &tally);
