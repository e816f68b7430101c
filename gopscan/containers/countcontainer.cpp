/*
 * Counts a container file's video with the raw-stream counter of its codec. A ContainerStream over
 * the file and the row's demuxer first finds the video and its codec. codecRows maps that codec to
 * the counter's format and to the name in the container line, and countInput then reads the stream
 * as it would read a raw file. The demuxer's error counts, the container's JSON member and, where
 * structure was asked for, key frames timed from the kept PES starts are added afterwards. Each
 * refusal prints its line and returns a FrameCount that carries the line as failure.
 */
#include "countcontainer.h"

#include "consolelines.h"
#include "containerstream.h"
#include "keyframelist.h"
#include "formattable.h"
#include "countframes.h"

#include <QFile>

namespace {

// A container's video stream is looked for in this much of its start.
constexpr qint64 videoSearchedWithin = 16 * 1024 * 1024;

struct CodecRow
{
    VideoCodec codec;
    StreamFormat format;
    const char *name; // in the container line
};

constexpr CodecRow codecRows[] = {
    {VideoCodec::Mpeg2, StreamFormat::Mpeg2, "MPEG-2"},
    {VideoCodec::H264, StreamFormat::H264, "H.264"},
    {VideoCodec::Hevc, StreamFormat::Hevc, "H.265"},
    {VideoCodec::Vc1, StreamFormat::Vc1, "VC-1"},
    {VideoCodec::Mpeg4Part2, StreamFormat::Mpeg4Part2, "MPEG-4 Part 2"},
};

const CodecRow *rowOf(VideoCodec codec)
{
    for (const CodecRow &row : codecRows) {
        if (row.codec == codec)
            return &row;
    }
    return nullptr;
}

FrameCount refusal(const QString &line)
{
    FrameCount count;
    count.failure = line.toLocal8Bit();
    printLine(count.failure);
    return count;
}

QByteArray hexId(int id, int digits)
{
    // Pads to `digits` but does not cut longer values: id 0xe0 with 2 digits gives 0xE0, and 0x100
    // with 4 gives 0x0100.
    return "0x" + QByteArray::number(id, 16).toUpper().rightJustified(digits, '0');
}

QByteArray containerLine(const ContainerFacts &facts, const CodecRow &row)
{
    // A packet size marks a transport stream, whose 13-bit PID is written with four digits; a
    // program stream's one-byte stream id takes two, as in "MPEG-PS video stream 0xE0 (MPEG-2)".
    const int digits = facts.packetSize > 0 ? 4 : 2;
    return QByteArray(facts.name) + " video stream " + hexId(facts.id, digits) + " ("
           + row.name + ")";
}

// The "container" member: its format, packet size, PID and stream type, or stream id.
QByteArray containerJson(const ContainerFacts &facts)
{
    // Built as a member rather than a whole object, so the caller places it among the others.
    QByteArray object = "\"container\": {\"format\": \"" + QByteArray(facts.jsonName) + '"';
    if (facts.packetSize > 0)
        object += ", \"packet_size\": " + QByteArray::number(facts.packetSize) + ", \"pid\": "
                  + QByteArray::number(facts.id) + ", \"stream_type\": "
                  + QByteArray::number(facts.streamType);
    else
        object += ", \"stream_id\": " + QByteArray::number(facts.id);
    return object + '}';
}

} // namespace

FrameCount countContainerFrames(const ContainerFormat &container, const QString &path,
                                const CountOptions &options)
{
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return refusal(QStringLiteral("Couldn't open %1 for frame parsing.").arg(path));
    const std::unique_ptr<Demuxer> demuxer = container.startDemuxer();
    // The input and the demuxer are declared before the stream, so they are destroyed after it, as
    // its constructor requires.
    ContainerStream stream(input, *demuxer);
    // The times of the frames come from their PES packets' time stamps.
    if (options.structure)
        stream.keepPesStarts();
    switch (stream.findVideo(videoSearchedWithin)) {
    case VideoFound::Found:
        break;
    case VideoFound::NoVideo:
        return refusal(QStringLiteral("No video stream in %1.").arg(path));
    case VideoFound::Scrambled:
        return refusal(QStringLiteral("Video stream of %1 is scrambled.").arg(path));
    case VideoFound::Unsupported:
        // Uses hexId's two-digit form with its "0x" cut off, since the message already carries
        // one: stream type 5 prints as 05.
        return refusal(QStringLiteral("Unsupported video stream in %1: stream type 0x%2.")
                           .arg(path, QString::fromLatin1(hexId(demuxer->facts().streamType, 2)
                                                              .mid(2))));
    case VideoFound::ReadFailed:
        return refusal(QStringLiteral("Couldn't read %1 for frame parsing.").arg(path));
    }
    // findVideo returns Found only once the codec is known.
    const CodecRow &row = *rowOf(stream.codec());
    const FormatRow &format = formatRow(row.format);
    printLine(QLatin1String(format.announcement) + path);
    const ContainerFacts facts = demuxer->facts();
    printLine(containerLine(facts, row));
    std::vector<KeyFrameMark> marks;
    CountOptions counted = options;
    if (options.structure)
        counted.keyFrameLog = &marks;
    FrameCount count = countInput(format, stream, path, counted);
    // These counts cover everything the demuxer passed over while the counter read, so they are
    // taken only after counting.
    const qint64 errors = demuxer->transportErrors();
    const qint64 gaps = demuxer->continuityGaps();
    if (errors || gaps)
        printLine("transport errors: " + QByteArray::number(errors)
                  + " packets, continuity gaps: " + QByteArray::number(gaps));
    // An unfinished count gets no container JSON and no key frames.
    if (!count.completed)
        return count;
    // Without the structure option no PES starts were kept, so the list is empty and the duration
    // is 0.
    const KeyFrameList keyFrames = listKeyFrames(marks, stream.pesStarts());
    count.containerJson = containerJson(facts) + ", \"duration\": "
                          + secondsText(keyFrames.durationMicros)
                          + ", \"transport_errors\": {\"packets\": " + QByteArray::number(errors)
                          + ", \"continuity_gaps\": " + QByteArray::number(gaps) + "}";
    if (!options.keyFrames)
        return count;
    // Each frame takes its time from the PES packet it begins in; where packets begin more than
    // one frame (or frames lack stamps), which frame has which time is not known.
    qint64 frames = 0;
    for (const qint64 typed : count.structure.types)
        frames += typed;
    const qint64 stamped = qint64(stream.pesStarts().size());
    // Times are matched by position, frame n to the nth stamped PES start, so they are given only
    // when the counts agree. E.g. 250 frames with 125 stamped starts get none.
    if (stamped != frames) {
        count.keyFramesUntimed = true;
        printLine("Key-frame times need a time stamp on every frame: " + path.toLocal8Bit() + " has "
                  + QByteArray::number(stamped) + " for " + QByteArray::number(frames) + " frames.");
        return count;
    }
    count.keyFrameLines = keyFrameLines(keyFrames);
    count.keyFrameJson = keyFrameJson(keyFrames);
    return count;
}
