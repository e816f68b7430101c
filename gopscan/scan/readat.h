// Reading a file at a place without moving its position, so that two threads can read it at once.
#pragma once

#include <QtGlobal>

// Whether readAt works on this system.
bool canReadAt();
// Reads up to `size` bytes at `offset` of the open file whose QFile::handle() is `handle` into
// `data`: fewer only at its end. Returns how many, or -1 on a failure. Does not change the
// file's position.
qint64 readAt(int handle, char *data, qint64 size, qint64 offset);
