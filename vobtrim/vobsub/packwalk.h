// Walking a .sub (an MPEG-2 program stream) item by item: pack headers with
// their stuffing, the packets inside a pack by their length fields, and the
// program end code. Private stream 1 packets also give their substream, their
// PTS flag and the first two bytes after the substream byte. Reads through a
// ReadWindow, so memory stays one block whatever the input, and a walk that
// moves forward reads the input forward, one block at a time.
#pragma once

#include "vobsub/readwindow.h"

class QIODevice;

// The stream id of private stream 1, whose packets carry the subtitles.
constexpr int privateStream1 = 0xBD;

struct StreamItem
{
    enum Kind { PackHeader, Packet, EndCode };
    Kind kind = PackHeader;
    qint64 start = 0;     // offset of its 00 00 01 xx
    qint64 end = 0;       // one past its last byte
    int streamId = 0;     // the byte after 00 00 01
    // Private stream 1 (stream id 0xBD) only:
    int substreamId = -1;     // the first payload byte
    bool hasPts = false;      // its header carries a PTS
    qint64 dataStart = 0;     // the byte after the substream byte
    int leadingWord = -1;     // the two bytes at dataStart, big-endian; -1 when fewer

    qint64 dataSize() const { return end - dataStart; }
    // A packet of a subtitle stream: private stream 1, substream 0x20 to 0x3F.
    bool isSubtitlePacket() const;
};

class PackWalk
{
public:
    enum Step {
        Item,       // the item was read
        EndOfData,  // the walk stands at the end of the input
        PastEnd,    // the item's header or length runs past the end of the input
        Unparsable, // no start code where an item must begin, or a header that doesn't parse
        ReadFailed  // the device failed to read
    };

    // The input must be open for reading and seekable; it is read in blocks
    // of blockSize bytes.
    PackWalk(QIODevice &input, int blockSize);

    void seek(qint64 position) { offset = position; }
    qint64 position() const { return offset; }
    qint64 size() const { return window.size(); }

    // Reads the item at the position and moves past it; on anything but Item
    // the position stays.
    Step next(StreamItem &item);

    // The items read so far: the walk's work.
    qint64 itemsRead() const { return items; }

private:
    Step failure() const { return window.readFailed() ? ReadFailed : PastEnd; }
    Step readPackHeader(StreamItem &item);
    Step readPacket(StreamItem &item);

    ReadWindow window;
    qint64 offset = 0;
    qint64 items = 0;
};
