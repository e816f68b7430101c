// A demuxer run on bytes made in a test: what the container stream hands out and what the
// demuxer counted, for the transport and program stream tests alike.
#pragma once

#include "containers/containerstream.h"
#include "containers/demuxer.h"

#include <QBuffer>
#include <QByteArray>

#include <deque>

// Bytes that stand for a codec's payload: no start code, a different byte at every place.
inline QByteArray elementary(int size, char seed)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes += char(seed + i * 13);
    return bytes;
}

struct Demuxed
{
    VideoFound found;
    QByteArray payload; // the video's payload, when found
    VideoCodec codec;
    qint64 transportErrors;
    qint64 gaps;
    ContainerFacts facts;
    std::deque<PesStart> starts;
};

// Runs `demuxer` over `stream` as a count does: finds the video, then reads its payload whole.
inline Demuxed demux(const QByteArray &stream, Demuxer &demuxer)
{
    QBuffer buffer;
    buffer.setData(stream);
    buffer.open(QIODevice::ReadOnly);
    ContainerStream container(buffer, demuxer);
    container.keepPesStarts();
    Demuxed result;
    result.found = container.findVideo(16 * 1024 * 1024);
    if (result.found == VideoFound::Found)
        result.payload = container.readAll();
    result.codec = container.codec();
    result.transportErrors = demuxer.transportErrors();
    result.gaps = demuxer.continuityGaps();
    result.facts = demuxer.facts();
    result.starts = container.pesStarts();
    return result;
}
