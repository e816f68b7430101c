// What a container's demuxer hands to the stream that feeds a counter: the video payload as
// slices of the bytes it is given, with the time stamps and places of its PES packets.
#pragma once

#include <QtGlobal>

enum class VideoCodec { Unknown, Mpeg2, H264, Hevc, Vc1, Mpeg4Part2 };

// One step over the input: some bytes passed over, at most one slice of video payload in them.
struct DemuxStep
{
    int used = 0; // bytes passed over; 0 only where more bytes are needed
    const uchar *payload = nullptr; // video payload inside the bytes given, if any
    int payloadSize = 0;
    bool pesStart = false;    // the payload is the first of a PES packet
    qint64 pts = -1;          // that PES packet's 33-bit PTS, or -1
    qint64 packetOffset = -1; // where the packet holding the payload begins in the input
};

// How the search for the video stream stands.
enum class VideoSearch { Searching, Found, Scrambled, Unsupported };

// What the container line and the JSON object name.
struct ContainerFacts
{
    const char *name = "";   // "MPEG-TS", "M2TS" or "MPEG-PS"
    const char *jsonName = ""; // "mpeg-ts", "m2ts" or "mpeg-ps"
    int packetSize = 0;        // transport streams only
    int id = -1;               // the video's PID, or its PES stream id in a program stream
    int streamType = -1;       // transport streams only
    VideoCodec codec = VideoCodec::Unknown; // known from the tables where they name it
};

class Demuxer
{
public:
    virtual ~Demuxer() = default;
    // Takes in the input from `data` on (`size` bytes, at `offset` in the input; `atEnd` where
    // the input ends after them). Needs at least window() bytes unless at the end; returns
    // used 0 only where more are needed. Payload slices point into `data`. Called once more with
    // no bytes at the end, where a unit still open has ended early.
    virtual DemuxStep step(const uchar *data, int size, qint64 offset, bool atEnd) = 0;
    // The most bytes one step needs to see at once.
    virtual int window() const = 0;
    virtual VideoSearch search() const = 0;
    virtual ContainerFacts facts() const = 0;
    // Packets marked by the transport as damaged, and a truncated last packet.
    virtual qint64 transportErrors() const = 0;
    // Continuity counter gaps, and PES packets that end before their stated length.
    virtual qint64 continuityGaps() const = 0;
};
