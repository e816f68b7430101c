// The block sizes of the .sub's reads and writes, one per purpose.
#pragma once

// A walk of the .sub reads forward in blocks of this size, one read() each.
constexpr int walkBlockSize = 1 << 20;
// Copies read and write in blocks of this size.
constexpr int copyBlockSize = 1 << 20;
// At most this many output blocks are filled at once when kept subtitles are
// copied in input order to their places in line order (one per track in use).
constexpr int maxOpenOutputBlocks = 16;
// A copy reads over a gap between kept runs up to this size rather than
// seeking past it: a read of a few KiB more costs less than one more read.
constexpr int maxReadGap = 16 << 10;
