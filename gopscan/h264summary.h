// The statistics printed after a completed H.264 scan.
#pragma once

#include "h264tally.h"

#include <QByteArrayList>

// The summary's lines in order (an empty entry is an empty line); the entries of each block in
// ascending header byte.
QByteArrayList h264SummaryLines(const H264Tally &tally);
