#include "tsframing.h"

#include <array>

namespace {

constexpr uchar syncByte = 0x47;
constexpr std::array<int, 3> strides = {188, 192, 204};

// Whether sync bytes follow `at` at `stride`: all that fit of syncsInARow, and enough of them.
bool syncsFollow(const uchar *data, int size, int at, int stride, bool atEnd)
{
    int found = 0;
    for (int k = 0; k < syncsInARow; ++k) {
        const int position = at + k * stride;
        if (position >= size)
            break;
        if (data[position] != syncByte)
            return false;
        ++found;
    }
    if (found == syncsInARow)
        return true;
    if (!atEnd)
        return false;
    // Near the end: a lone packet counts only where it is all the input holds.
    return found >= 2 || (at == 0 && size < 2 * 188 && size >= stride);
}

} // namespace

TsFraming findTsFraming(const uchar *data, int size, bool atEnd)
{
    TsFraming framing;
    for (int at = 0; at < size; ++at) {
        if (data[at] != syncByte)
            continue;
        for (const int stride : strides) {
            if (!syncsFollow(data, size, at, stride, atEnd))
                continue;
            framing.unitSize = stride;
            framing.syncAt = stride == 192 ? 4 : 0;
            // A 192-byte unit begins with its arrival time; where those 4 bytes are cut off,
            // the first whole unit is the next one.
            framing.firstUnit = at >= framing.syncAt ? at - framing.syncAt
                                                     : at + stride - framing.syncAt;
            return framing;
        }
        // Past the bytes that could still start a run, more input is needed to tell.
        if (!atEnd && at + (syncsInARow - 1) * 204 >= size)
            break;
    }
    return framing;
}
