// The program stream demuxer (MPEG-1 and MPEG-2, as in VOB and MPG files): pack and system
// headers, padding, audio and private streams passed over; the first video PES stream (ids
// 0xE0-0xEF, or 0xFD carrying VC-1) handed out in place.
#pragma once

#include "containers/demuxer.h"

class PsDemuxer final : public Demuxer
{
public:
    DemuxStep step(const uchar *data, int size, qint64 offset, bool atEnd) override;
    int window() const override { return 512; }
    VideoSearch search() const override { return m_search; }
    ContainerFacts facts() const override;
    qint64 transportErrors() const override { return 0; }
    qint64 continuityGaps() const override { return m_shortPes; }

private:
    // The bytes from a start code of the system layer on.
    DemuxStep takeSystemUnit(const uchar *data, int size, qint64 offset, bool atEnd);
    // Payload bytes of the video PES under way, up to `size`.
    DemuxStep takePayload(const uchar *data, int size, bool atEnd);
    bool isChosenVideo(int streamId, int extension) const;

    int m_videoId = -1;
    int m_videoExtension = -1; // of stream id 0xFD
    VideoSearch m_search = VideoSearch::Searching;
    qint64 m_skip = 0;        // bytes of a unit to pass over
    qint64 m_payloadLeft = 0; // video payload still to come in the PES under way
    qint64 m_pesOffset = -1; // where the video PES under way begins
    qint64 m_shortPes = 0;
};
