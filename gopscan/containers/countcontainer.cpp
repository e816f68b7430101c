#include "countcontainer.h"

#include "console.h"
#include "containerstream.h"
#include "formattable.h"
#include "openinput.h"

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
    return "0x" + QByteArray::number(id, 16).toUpper().rightJustified(digits, '0');
}

QByteArray containerLine(const ContainerFacts &facts, const CodecRow &row)
{
    const int digits = facts.packetSize > 0 ? 4 : 2;
    return QByteArray(facts.name) + " video stream " + hexId(facts.id, digits) + " ("
           + row.name + ")";
}

} // namespace

FrameCount countContainerFrames(const ContainerFormat &container, const QString &path,
                                const CountOptions &options)
{
    QFile input(path);
    if (!openInput(input))
        return refusal(QStringLiteral("Couldn't open %1 for frame parsing.").arg(path));
    const std::unique_ptr<Demuxer> demuxer = container.startDemuxer();
    ContainerStream stream(input, *demuxer);
    switch (stream.findVideo(videoSearchedWithin)) {
    case VideoFound::Found:
        break;
    case VideoFound::NoVideo:
        return refusal(QStringLiteral("No video stream in %1.").arg(path));
    case VideoFound::Scrambled:
        return refusal(QStringLiteral("Video stream of %1 is scrambled.").arg(path));
    case VideoFound::Unsupported:
        return refusal(QStringLiteral("Unsupported video stream in %1: stream type 0x%2.")
                           .arg(path, QString::fromLatin1(hexId(demuxer->facts().streamType, 2)
                                                              .mid(2))));
    case VideoFound::ReadFailed:
        return refusal(QStringLiteral("Couldn't read %1 for frame parsing.").arg(path));
    }
    const CodecRow &row = *rowOf(stream.codec());
    const FrameFormat &format = frameFormat(row.format);
    printLine(QLatin1String(format.announcement) + path);
    printLine(containerLine(demuxer->facts(), row));
    FrameCount count = countFormatInput(format, stream, path, options);
    if (demuxer->transportErrors() || demuxer->continuityGaps())
        printLine("transport errors: " + QByteArray::number(demuxer->transportErrors())
                  + " packets, continuity gaps: " + QByteArray::number(demuxer->continuityGaps()));
    return count;
}
