// Standard output whose reader has gone: a write to it then fails and is reported like any
// failed write, instead of the system ending the process before its last line.
#pragma once

// Call once, before anything is written to standard output.
void reportBrokenPipeAsWriteFailure();
