// Finding start codes in a byte range.
#pragma once

#include <QtGlobal>

// The index of the first 00 00 01 that begins at or after `from` and ends before `end`, or -1.
int findStartCode(const uchar *data, int from, int end);

// The index of the first 00 00 01 `suffix` that begins at or after `from` and ends before `end`,
// or -1.
int findStartCode(const uchar *data, int from, int end, uchar suffix);
