#include "codecsniff.h"

namespace {

// The codec a start code's value (and the byte after it) tells, or Unknown.
VideoCodec codecOf(int value, int next)
{
    switch (value) {
    case 0xB3:
        return VideoCodec::Mpeg2;
    case 0x0E:
    case 0x0F:
        return VideoCodec::Vc1;
    case 0xB0:
        return VideoCodec::Mpeg4Part2;
    default:
        break;
    }
    if (value >= 0x20 && value <= 0x2F)
        return VideoCodec::Mpeg4Part2;
    // H.265's two-byte NAL header: VPS (32), SPS (33) or delimiter (35), layer 0, temporal id 1.
    if ((value == 0x40 || value == 0x42 || value == 0x46) && next == 0x01)
        return VideoCodec::Hevc;
    // H.264: an SPS (7, referenced), or a delimiter (9, unreferenced) whose picture type ends
    // in its stop bit.
    if (value == 0x47 || value == 0x67 || (value == 0x09 && (next & 0x1F) == 0x10))
        return VideoCodec::H264;
    return VideoCodec::Unknown;
}

} // namespace

VideoCodec codecOfStartCodes(const uchar *data, int size)
{
    for (int at = 0; at + 3 < size; ++at) {
        if (data[at] != 0 || data[at + 1] != 0 || data[at + 2] != 1)
            continue;
        const VideoCodec codec = codecOf(data[at + 3], at + 4 < size ? data[at + 4] : -1);
        if (codec != VideoCodec::Unknown)
            return codec;
    }
    return VideoCodec::Unknown;
}
