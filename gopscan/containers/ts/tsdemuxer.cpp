/*
 * Turns transport stream bytes into the payload of one video PES stream. step finds or keeps the
 * packet framing and hands each whole packet to takePacket. takePacket drops null packets, feeds
 * PAT and PMT packets to their section assemblers, and passes video packets to takeVideo. takePat
 * picks the PMT PID and takePmt the video PID, and a later PMT can move the video to another PID
 * of the same codec. takeVideo gathers each PES header across packets, then hands out payload in
 * place, clipped to the PES length, while endPes counts PES packets cut short; the search state
 * leaves Searching at most once.
 */
#include "tsdemuxer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int packetSize = 188;
constexpr int patPid = 0x0000;
constexpr int nullPid = 0x1FFF;

} // namespace

// Stream types 0x01 (MPEG-1) and 0x02 both read as Mpeg2; other video types that isVideoStreamType
// accepts give Unknown, which takePmt turns into Unsupported.
VideoCodec codecOfStreamType(int type)
{
    switch (type) {
    case 0x01:
    case 0x02:
        return VideoCodec::Mpeg2;
    case 0x10:
        return VideoCodec::Mpeg4Part2;
    case 0x1B:
        return VideoCodec::H264;
    case 0x24:
        return VideoCodec::Hevc;
    case 0xEA:
        return VideoCodec::Vc1;
    default:
        return VideoCodec::Unknown;
    }
}

ContainerFacts TsDemuxer::facts() const
{
    ContainerFacts facts;
    // Only a 192-byte unit (arrival time, then packet) is named M2TS; 188 and 204, and no framing
    // yet, are named MPEG-TS.
    const bool m2ts = m_framing.unitSize == 192;
    facts.name = m2ts ? "M2TS" : "MPEG-TS";
    facts.jsonName = m2ts ? "m2ts" : "mpeg-ts";
    facts.packetSize = m_framing.unitSize;
    facts.id = m_videoPid;
    facts.streamType = m_streamType;
    facts.codec = codecOfStreamType(m_streamType);
    return facts;
}

DemuxStep TsDemuxer::step(const uchar *data, int size, qint64 offset, bool atEnd)
{
    DemuxStep step;
    // An empty call at the end closes the PES under way so a short one is still counted; before
    // the end it takes nothing.
    if (size == 0) {
        if (atEnd)
            endPes();
        return step;
    }
    const int unit = m_framing.unitSize;
    // With the framing known and the sync byte in its place, the unit is one packet; `offset`
    // stays the unit's start while the pointer moves on to the sync byte.
    if (unit && size >= unit && data[m_framing.syncAt] == 0x47)
        return takePacket(data + m_framing.syncAt, offset);
    // A partial unit that starts right waits for more bytes (used 0) before the end; the syncAt +
    // 1 test keeps the sync byte's read inside the buffer.
    if (unit && size < unit && size >= m_framing.syncAt + 1 && data[m_framing.syncAt] == 0x47) {
        if (!atEnd)
            return step;
        // A packet cut off by the end of the input is damage, and its PES ends early.
        ++m_transportErrors;
        endPes();
        step.used = size;
        return step;
    }
    // Before the end, a search waits for framingWindow bytes so every stride can be told.
    if (size < framingWindow && !atEnd)
        return step;
    // Not at a sync byte: the packets begin again where the stride is found again.
    const TsFraming framing = findTsFraming(data, size, atEnd);
    if (framing.unitSize == 0) {
        // With no stride, the end uses everything; otherwise all but the last framingWindow (1024)
        // bytes, at least one, so a run starting there is searched again: 5000 bytes use 3976.
        step.used = atEnd ? size : std::max(1, size - framingWindow);
        return step;
    }
    m_framing.unitSize = framing.unitSize;
    m_framing.syncAt = framing.syncAt;
    // Bytes before the first whole unit are used up alone; the next call meets the sync byte at
    // syncAt and takes the fast path.
    if (framing.firstUnit > 0) {
        step.used = framing.firstUnit;
        return step;
    }
    return takePacket(data + m_framing.syncAt, offset);
}

DemuxStep TsDemuxer::takePacket(const uchar *packet, qint64 offset)
{
    DemuxStep step;
    step.used = m_framing.unitSize;
    // Byte 1 holds the error flag, the unit start flag and the PID's top 5 bits; byte 3 the
    // scrambling control, adaptation control and 4-bit continuity counter.
    const bool damaged = packet[1] & 0x80;
    const bool unitStart = packet[1] & 0x40;
    const int pid = (packet[1] & 0x1F) << 8 | packet[2];
    const bool scrambled = (packet[3] & 0xC0) != 0;
    const int adaptation = (packet[3] >> 4) & 3;
    const int continuity = packet[3] & 0x0F;
    // Damaged packets are counted even on the null PID, and are still read.
    m_transportErrors += damaged;
    if (pid == nullPid)
        return step;
    int payloadAt = 4;
    bool discontinuity = false;
    if (adaptation & 2) {
        const int length = packet[4];
        discontinuity = length > 0 && (packet[5] & 0x80);
        payloadAt = 5 + length;
    }
    // A packet with no payload, or with a field length past the packet, returns before the
    // continuity check, as the counter does not step for it; a length of 183 gives payloadAt 188
    // and an empty payload.
    if (!(adaptation & 1) || payloadAt > packetSize)
        return step;
    const uchar *payload = packet + payloadAt;
    // Measured as 188 bytes from the sync byte, so a 204-byte unit's trailing 16 bytes stay out.
    const int payloadSize = packetSize - payloadAt;
    if (pid == m_videoPid) {
        // Continuity is checked only after a first packet and not across a signalled
        // discontinuity; after 15 comes 0. The gap marks the PES so endPes does not count it
        // again.
        if (m_lastContinuity >= 0 && !discontinuity) {
            // A packet sent twice is taken once.
            if (continuity == m_lastContinuity)
                return step;
            if (continuity != ((m_lastContinuity + 1) & 0x0F)) {
                ++m_continuityGaps;
                m_pesGap = true;
            }
        }
        m_lastContinuity = continuity;
        const DemuxStep video = takeVideo(payload, payloadSize, unitStart, scrambled, offset);
        step.payload = video.payload;
        step.payloadSize = video.payloadSize;
        step.pesStart = video.pesStart;
        step.pts = video.pts;
        step.packetOffset = video.packetOffset;
        return step;
    }
    // Scrambled table packets are passed over; scrambled video went on above so the search can
    // become Scrambled.
    if (scrambled)
        return step;
    if (pid == patPid) {
        m_pat.take(payload, payloadSize, unitStart,
                   [this](const uchar *section, int size) { takePat(section, size); });
    } else if (pid == m_pmtPid) {
        m_pmt.take(payload, payloadSize, unitStart,
                   [this](const uchar *section, int size) { takePmt(section, size); });
    }
    return step;
}

bool TsDemuxer::repeated(const uchar *section, int size, quint64 &last)
{
    // The tables come again and again unchanged: a section with the same length and CRC as the
    // last one taken is passed over.
    quint64 tail = quint64(size) << 32;
    for (int i = size - 4; i < size; ++i)
        tail |= quint64(section[i]) << (8 * (size - 1 - i));
    if (tail == last)
        return true;
    last = tail;
    return false;
}

void TsDemuxer::takePat(const uchar *section, int size)
{
    if (size < 4 || repeated(section, size, m_lastPat))
        return;
    const int pid = firstProgramPmtPid(section, size);
    if (pid < 0 || pid == m_pmtPid)
        return;
    // A new PMT PID drops the half-gathered PMT and the remembered one, so the new PID's first PMT
    // is taken.
    m_pmtPid = pid;
    m_pmt.reset();
    m_lastPmt = 0;
}

void TsDemuxer::takePmt(const uchar *section, int size)
{
    if (size < 4 || repeated(section, size, m_lastPmt))
        return;
    const PmtStream stream = firstVideoStream(section, size);
    if (stream.type < 0 || stream.pid == m_videoPid)
        return;
    if (m_videoPid < 0) {
        // Before any video PID, only a search still Searching picks one; an uncounted codec ends
        // it as Unsupported, keeping the type for facts().
        if (m_search != VideoSearch::Searching)
            return;
        if (codecOfStreamType(stream.type) == VideoCodec::Unknown) {
            m_streamType = stream.type;
            m_search = VideoSearch::Unsupported;
            return;
        }
    } else if (codecOfStreamType(stream.type) != codecOfStreamType(m_streamType)) {
        // The counter reads one codec: a video stream of another one is not followed.
        return;
    }
    // A PMT that moves the video to another PID: the stream goes on there.
    m_videoPid = stream.pid;
    m_streamType = stream.type;
    // The new PID's counter bears no relation to the old one, so continuity checking starts
    // afresh, and the old PID's PES is closed.
    m_lastContinuity = -1;
    endPes();
}

void TsDemuxer::endPes()
{
    // Only a PES with a stated (nonzero) length can be short, and one already marked by a gap is
    // not counted twice: 2000 stated with 1500 received adds one.
    if (m_pes != Pes::None && m_pesHeader.packetLength > 0 && !m_pesGap
        && m_pesReceived < m_pesHeader.packetLength)
        ++m_continuityGaps;
    m_pes = Pes::None;
    m_pesGap = false;
}

bool TsDemuxer::readGatheredHeader()
{
    switch (readPesHeader(m_header.data(), m_headerHave, false, m_pesHeader)) {
    case PesRead::Read:
        return true;
    case PesRead::NeedMore:
        return false;
    case PesRead::Invalid:
        break;
    }
    // An invalid header drops the PES; its packets are passed over until the next unit start.
    m_pes = Pes::None;
    return false;
}

DemuxStep TsDemuxer::takeVideo(const uchar *payload, int size, bool unitStart, bool scrambled,
                               qint64 offset)
{
    DemuxStep step;
    // A unit start closes the previous PES and starts gathering the new header; this packet's
    // offset becomes the PES's place.
    if (unitStart) {
        endPes();
        m_pes = Pes::Header;
        m_headerHave = 0;
        m_pesOffset = offset;
    }
    if (scrambled) {
        if (m_search == VideoSearch::Searching)
            m_search = VideoSearch::Scrambled;
        m_pes = Pes::None;
        return step;
    }
    if (m_pes == Pes::None)
        return step;
    int at = 0;
    if (m_pes == Pes::Header) {
        // Only the header's bytes are gathered: its fixed part first, then what its length
        // field says.
        while (at < size) {
            // Once the 9 fixed bytes are in, byte 8 gives the header data length: 9, then 14 for a
            // header with a PTS alone.
            const int want = m_headerHave < 9 ? 9 : 9 + m_header[8];
            if (m_headerHave >= want)
                break;
            const int taken = std::min(want - m_headerHave, size - at);
            std::memcpy(m_header.data() + m_headerHave, payload + at, size_t(taken));
            m_headerHave += taken;
            at += taken;
        }
        // A header split across packets returns here with nothing handed out; the next packet
        // continues the loop.
        if (!readGatheredHeader())
            return step;
        if (m_pesHeader.scrambled) {
            if (m_search == VideoSearch::Searching)
                m_search = VideoSearch::Scrambled;
            m_pes = Pes::None;
            return step;
        }
        m_pes = Pes::Payload;
        // Received counts bytes after the 6 bytes of start code, id and length, as packetLength
        // does: a 14-byte header starts it at 8.
        m_pesReceived = m_pesHeader.headerSize - 6;
        step.pesStart = true;
        step.pts = m_pesHeader.pts;
        if (m_search == VideoSearch::Searching)
            m_search = VideoSearch::Found;
    }
    int payloadSize = size - at;
    // With 2000 stated, 1990 received and 184 bytes in the packet, 10 are handed out.
    if (m_pesHeader.packetLength > 0)
        payloadSize = int(std::min<qint64>(payloadSize, m_pesHeader.packetLength - m_pesReceived));
    // A PES start is returned even with no payload so its PTS is not lost.
    if (payloadSize <= 0 && !step.pesStart)
        return step;
    m_pesReceived += std::max(payloadSize, 0);
    step.payload = payload + at;
    step.payloadSize = std::max(payloadSize, 0);
    // The PES start points at its first packet, which is earlier than this one when the header was
    // split.
    step.packetOffset = step.pesStart ? m_pesOffset : offset;
    return step;
}
