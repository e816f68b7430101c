// The system and processor calls Qt 5 has no form of, each in one small function; where a
// system lacks one, the function says what it does instead.
#pragma once

#include <QtGlobal>

// Whether readAt works on this system.
bool canReadAt();
// Reads up to `size` bytes at `offset` of the open file whose QFile::handle() is `handle` into
// `data`: fewer only at its end. Returns how many, or -1 on a failure. Does not change the
// file's position, so that two threads can read one file at once.
qint64 readAt(int handle, char *data, qint64 size, qint64 offset);

// A write to a pipe whose reader has gone then fails and is reported like any failed write,
// instead of the system ending the process before its last line. Call once, before anything
// is written.
void reportBrokenPipeAsWriteFailure();

// Whether the processor runs AVX2 instructions (x86-64 with GNU-compatible compilers only):
// asked once, on the first call.
bool processorHasAvx2();

// A short pause in a loop that polls another thread's progress (x86's PAUSE; nothing elsewhere).
void waitBriefly();
