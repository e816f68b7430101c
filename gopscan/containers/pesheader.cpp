#include "pesheader.h"

namespace {

qint64 timeStamp(const uchar *bytes)
{
    return (qint64(bytes[0] >> 1) & 7) << 30 | qint64(bytes[1]) << 22 | qint64(bytes[2] >> 1) << 15
           | qint64(bytes[3]) << 7 | qint64(bytes[4] >> 1);
}

// MPEG-1's header: stuffing, an optional buffer size, then no time stamp, a PTS or PTS and DTS.
PesRead readMpeg1Header(const uchar *data, int size, PesHeader &header)
{
    int at = 6;
    for (int stuffing = 0; at < size && data[at] == 0xFF; ++at) {
        if (++stuffing > 16)
            return PesRead::Invalid;
    }
    if (at >= size)
        return PesRead::NeedMore;
    if ((data[at] & 0xC0) == 0x40) {
        at += 2;
        if (at >= size)
            return PesRead::NeedMore;
    }
    const int marker = data[at] & 0xF0;
    if (marker == 0x20 || marker == 0x30) {
        const int stamps = marker == 0x20 ? 5 : 10;
        if (at + stamps > size)
            return PesRead::NeedMore;
        header.pts = timeStamp(data + at);
        at += stamps;
    } else if (data[at] == 0x0F) {
        ++at;
    } else {
        return PesRead::Invalid;
    }
    header.headerSize = at;
    return PesRead::Read;
}

// The stream id extension that PES_extension_flag_2 carries after the other extension fields.
int streamIdExtension(const uchar *fields, const uchar *end)
{
    if (fields >= end)
        return -1;
    const int flags = fields[0];
    const uchar *at = fields + 1;
    if (flags & 0x80)
        at += 16; // private data
    if (flags & 0x40) {
        if (at >= end)
            return -1;
        at += 1 + *at; // pack header field
    }
    if (flags & 0x20)
        at += 2; // sequence counter
    if (flags & 0x10)
        at += 2; // P-STD buffer
    if (!(flags & 0x01) || at + 1 >= end)
        return -1;
    // The extension field's length, then the extension: a stream id extension where its top bit
    // is clear.
    return (at[1] & 0x80) ? -1 : at[1] & 0x7F;
}

} // namespace

bool hasShortPesHeader(int streamId)
{
    switch (streamId) {
    case 0xBC: // program stream map
    case 0xBE: // padding
    case 0xBF: // private stream 2
    case 0xF0: // ECM
    case 0xF1: // EMM
    case 0xF2: // DSM-CC
    case 0xF8: // H.222.1 type E
    case 0xFF: // program stream directory
        return true;
    default:
        return false;
    }
}

PesRead readPesHeader(const uchar *data, int size, bool mpeg1Allowed, PesHeader &header)
{
    if (size < 6)
        return PesRead::NeedMore;
    if (data[0] != 0 || data[1] != 0 || data[2] != 1 || data[3] < 0xBC)
        return PesRead::Invalid;
    header = PesHeader();
    header.streamId = data[3];
    header.packetLength = data[4] << 8 | data[5];
    if (hasShortPesHeader(header.streamId)) {
        header.headerSize = 6;
        return PesRead::Read;
    }
    if (size < 7)
        return PesRead::NeedMore;
    if ((data[6] & 0xC0) != 0x80)
        return mpeg1Allowed ? readMpeg1Header(data, size, header) : PesRead::Invalid;
    if (size < 9)
        return PesRead::NeedMore;
    header.headerSize = 9 + data[8];
    if (header.headerSize > size)
        return PesRead::NeedMore;
    header.scrambled = (data[6] & 0x30) != 0;
    const int timeStamps = data[7] >> 6;
    const uchar *fields = data + 9;
    const uchar *end = data + header.headerSize;
    if (timeStamps >= 2 && fields + 5 <= end) {
        header.pts = timeStamp(fields);
        fields += timeStamps == 3 ? 10 : 5;
    }
    if (data[7] & 0x01) {
        // ESCR, ES rate, trick mode, additional copy info and CRC come before the extension.
        const int flags = data[7];
        fields += (flags & 0x20 ? 6 : 0) + (flags & 0x10 ? 3 : 0) + (flags & 0x08 ? 1 : 0)
                  + (flags & 0x04 ? 1 : 0) + (flags & 0x02 ? 2 : 0);
        header.streamIdExtension = streamIdExtension(fields, end);
    }
    return PesRead::Read;
}
