// Where a transport stream's packets begin and how long they are, from its sync bytes' stride:
// 188 bytes, 192 (a 4-byte arrival time before each packet) or 204 (16 bytes after each).
#pragma once

#include <QtGlobal>

struct TsFraming
{
    int unitSize = 0;   // 188, 192 or 204; 0 where no stride was found
    int syncAt = 0;     // the sync byte's place in a unit: 4 for 192, else 0
    int firstUnit = -1; // where the first whole unit begins in the bytes searched
};

// The sync bytes a stride must find in a row where the bytes hold that many.
constexpr int syncsInARow = 5;
// The bytes findTsFraming needs to tell any stride from the first sync byte of a run.
constexpr int framingWindow = syncsInARow * 204 + 4;

// Looks for the first byte from which sync bytes (0x47) follow at one of the three strides,
// syncsInARow of them, or as many as fit where `atEnd` says no more bytes follow (at least two,
// or one in a buffer that holds one packet only).
TsFraming findTsFraming(const uchar *data, int size, bool atEnd);
