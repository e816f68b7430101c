// The transport stream demuxer: packets found from the sync bytes' stride, the PAT's first
// program, its PMT's first video stream, and that stream's PES payload handed out in place.
#pragma once

#include "containers/demuxer.h"
#include "containers/pesheader.h"
#include "tsframing.h"
#include "tssections.h"

#include <array>

class TsDemuxer final : public Demuxer
{
public:
    DemuxStep step(const uchar *data, int size, qint64 offset, bool atEnd) override;
    int window() const override { return framingWindow; }
    VideoSearch search() const override { return m_search; }
    ContainerFacts facts() const override;
    qint64 transportErrors() const override { return m_transportErrors; }
    qint64 continuityGaps() const override { return m_continuityGaps; }

private:
    // One whole packet (its unit's bytes from the sync byte on) at `offset`.
    DemuxStep takePacket(const uchar *packet, qint64 offset);
    // Whether the section is the one taken last (its length and CRC in `last`), noting it.
    static bool repeated(const uchar *section, int size, quint64 &last);
    void takePat(const uchar *section, int size);
    void takePmt(const uchar *section, int size);
    // One packet's payload of the video PID.
    DemuxStep takeVideo(const uchar *payload, int size, bool unitStart, bool scrambled,
                        qint64 offset);
    // The PES header gathered so far is read where whole; true where its payload may follow.
    bool readGatheredHeader();
    void endPes();

    TsFraming m_framing;
    SectionAssembler m_pat;
    SectionAssembler m_pmt;
    int m_pmtPid = -1;
    quint64 m_lastPat = 0;
    quint64 m_lastPmt = 0;
    int m_videoPid = -1;
    int m_streamType = -1;
    VideoSearch m_search = VideoSearch::Searching;
    int m_lastContinuity = -1;
    qint64 m_transportErrors = 0;
    qint64 m_continuityGaps = 0;

    // The video PES packet under way.
    enum class Pes { None, Header, Payload };
    Pes m_pes = Pes::None;
    std::array<uchar, 9 + 255> m_header{}; // its header, gathered across packets where split
    int m_headerHave = 0;
    PesHeader m_pesHeader;
    qint64 m_pesOffset = 0;   // where its first packet begins
    qint64 m_pesReceived = 0; // bytes after its length field so far
    bool m_pesGap = false;    // a continuity gap already counted inside it
};

// The codec of a stream type that Gopscan counts; Unknown for any other.
VideoCodec codecOfStreamType(int type);
