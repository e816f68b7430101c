#include "vobsub/packwalk.h"

#include <QIODevice>

namespace {

// Stream ids after 00 00 01 that a program stream holds between packets.
constexpr int packStartCode = 0xBA;
constexpr int programEndCode = 0xB9;
constexpr int firstPacketStreamId = 0xBB; // system header; every id from here on has a length field
constexpr int firstSubtitleSubstream = 0x20;
constexpr int lastSubtitleSubstream = 0x3F;

// Sizes of the fixed parts.
constexpr int startCodeSize = 4;
constexpr int packHeaderSize = 14;  // MPEG-2 pack header; stuffing follows
constexpr int packetHeaderSize = 6; // start code and 2-byte length
constexpr int pesHeaderSize = 9;    // with flags and header data length

} // namespace

bool StreamItem::isSubtitlePacket() const
{
    return kind == Packet && streamId == privateStream1 && substreamId >= firstSubtitleSubstream
           && substreamId <= lastSubtitleSubstream;
}

PackWalk::PackWalk(QIODevice &input, int blockSize)
    : window(input, blockSize)
{
}

PackWalk::Step PackWalk::next(StreamItem &item)
{
    if (offset >= window.size())
        return EndOfData;
    if (!window.load(offset, startCodeSize))
        return failure();
    if (window.at(offset) != 0 || window.at(offset + 1) != 0 || window.at(offset + 2) != 1)
        return Unparsable;
    item = StreamItem();
    item.start = offset;
    item.streamId = window.at(offset + 3);
    Step step = Unparsable;
    if (item.streamId == packStartCode) {
        step = readPackHeader(item);
    } else if (item.streamId == programEndCode) {
        item.kind = StreamItem::EndCode;
        item.end = offset + startCodeSize;
        step = Item;
    } else if (item.streamId >= firstPacketStreamId) {
        step = readPacket(item);
    }
    if (step == Item) {
        offset = item.end;
        ++items;
    }
    return step;
}

PackWalk::Step PackWalk::readPackHeader(StreamItem &item)
{
    item.kind = StreamItem::PackHeader;
    if (!window.load(item.start, packHeaderSize))
        return failure();
    // MPEG-2 marks its pack header with '01' in the top bits of byte 4.
    if ((window.at(item.start + 4) & 0xC0) != 0x40)
        return Unparsable;
    item.end = item.start + packHeaderSize + (window.at(item.start + 13) & 0x07);
    return item.end <= window.size() ? Item : PastEnd;
}

PackWalk::Step PackWalk::readPacket(StreamItem &item)
{
    item.kind = StreamItem::Packet;
    if (!window.load(item.start, packetHeaderSize))
        return failure();
    const int length = (window.at(item.start + 4) << 8) | window.at(item.start + 5);
    item.end = item.start + packetHeaderSize + length;
    if (item.end > window.size())
        return PastEnd;
    if (item.streamId != privateStream1)
        return Item;
    // The substream byte follows the PES header and its header data.
    if (length < pesHeaderSize - packetHeaderSize || !window.load(item.start, pesHeaderSize))
        return Unparsable;
    if ((window.at(item.start + 6) & 0xC0) != 0x80)
        return Unparsable;
    item.hasPts = (window.at(item.start + 7) & 0x80) != 0;
    const qint64 substreamAt = item.start + pesHeaderSize + window.at(item.start + 8);
    if (substreamAt >= item.end || !window.load(substreamAt, 1))
        return Unparsable;
    item.substreamId = window.at(substreamAt);
    item.dataStart = substreamAt + 1;
    if (item.dataSize() >= 2 && window.load(item.dataStart, 2))
        item.leadingWord = (window.at(item.dataStart) << 8) | window.at(item.dataStart + 1);
    return window.readFailed() ? ReadFailed : Item;
}
