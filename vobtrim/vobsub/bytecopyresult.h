// How a byte copy of the .sub's kept bytes into the cut .sub ended: the failure
// line names the side that failed.
#pragma once

enum class ByteCopyResult {
    Copied,
    ReadFailed, // the .sub failed to read, or ended before a kept byte (it changed since it was measured)
    WriteFailed // the output took less than it was given
};
