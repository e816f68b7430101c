/*
 * Walks an MPEG program stream one system unit per step. Pack headers, system headers and end
 * codes are passed over. The first video PES (stream ids E0-EF, or FD with a VC-1 extension)
 * chooses the stream, and each later PES of that stream hands out its payload. State kept between
 * calls tells which unit is still open: m_payloadLeft bytes of chosen payload, or m_skip bytes of
 * a unit being passed over. step finishes those first, and resyncs to the next system start code
 * where the bytes make no sense.
 */
#include "psdemuxer.h"

#include "containers/pesheader.h"

#include <algorithm>

namespace {

constexpr int packStartCode = 0xBA;
constexpr int endCode = 0xB9;
constexpr int systemHeaderCode = 0xBB;
constexpr int extendedStreamId = 0xFD;

bool isStartCode(const uchar *data)
{
    return data[0] == 0 && data[1] == 0 && data[2] == 1;
}

// Whether the value after a start code is one of the system layer's (pack, system header, end,
// PES streams); the video inside never uses these.
bool isSystemCode(int value)
{
    // 0xB9 and up: the end code B9, pack BA, system header BB and the PES stream ids BC-FF.
    return value >= endCode;
}

// The next system start code from `from` on, or where the search must go on once more bytes came.
int nextSystemStartCode(const uchar *data, int size, int from)
{
    for (int at = from; at + 3 < size; ++at) {
        // A byte above 1 at at+2 cannot be part of a 00 00 01 that begins at at, at+1 or at+2, so
        // all three positions are passed at once.
        if (data[at + 2] > 1) {
            at += 2;
            continue;
        }
        if (isStartCode(data + at) && isSystemCode(data[at + 3]))
            return at;
    }
    // When none is found, the last three bytes may begin a start code that more input completes,
    // so the search resumes there. E.g. size 10 returns 7.
    return std::max(from, size - 3);
}

bool isVideoStreamId(int streamId)
{
    return (streamId & 0xF0) == 0xE0;
}

bool isVc1Extension(int extension)
{
    return extension >= 0x55 && extension <= 0x5F;
}

} // namespace

ContainerFacts PsDemuxer::facts() const
{
    ContainerFacts facts;
    facts.name = "MPEG-PS";
    facts.jsonName = "mpeg-ps";
    facts.id = m_videoId;
    // Only stream id FD tells the codec here; for other ids ContainerStream finds it from the
    // payload's start codes.
    facts.codec = m_videoId == extendedStreamId ? VideoCodec::Vc1 : VideoCodec::Unknown;
    return facts;
}

bool PsDemuxer::isChosenVideo(int streamId, int extension) const
{
    return streamId == m_videoId && (streamId != extendedStreamId || extension == m_videoExtension);
}

DemuxStep PsDemuxer::step(const uchar *data, int size, qint64 offset, bool atEnd)
{
    DemuxStep step;
    // An open payload or skip is finished first, so a start code is only looked for where a unit
    // ends.
    if (m_payloadLeft > 0)
        return takePayload(data, size, atEnd);
    if (m_skip > 0) {
        step.used = int(std::min<qint64>(m_skip, size));
        m_skip -= step.used;
        // The input ended inside the unit being passed over, so it counts as a short PES.
        if (m_skip > 0 && atEnd) {
            m_skip = 0;
            ++m_shortPes;
        }
        return step;
    }
    if (size < 4) {
        // At the end, fewer than four bytes can hold no unit and are passed over.
        step.used = atEnd ? size : 0;
        return step;
    }
    if (!isStartCode(data) || !isSystemCode(data[3])) {
        // Damage, or bytes before the first pack: the units begin again at the next start code.
        step.used = std::max(1, nextSystemStartCode(data, size, 1));
        return step;
    }
    return takeSystemUnit(data, size, offset, atEnd);
}

DemuxStep PsDemuxer::takeSystemUnit(const uchar *data, int size, qint64 offset, bool atEnd)
{
    DemuxStep step;
    const int code = data[3];
    if (code == endCode) {
        step.used = 4;
        return step;
    }
    if (code == packStartCode) {
        if (size < 14) {
            step.used = atEnd ? size : 0;
            return step;
        }
        // An MPEG-2 pack begins with bits 01 and takes 14 bytes plus up to 7 stuffing bytes. An
        // MPEG-1 pack begins with 0010 and takes 12. Anything else passes only its start code, so
        // the resync finds the next one.
        if ((data[4] & 0xC0) == 0x40) {
            step.used = 14 + (data[13] & 0x07); // MPEG-2, with its stuffing
            if (step.used > size)
                step.used = atEnd ? size : 0;
        } else if ((data[4] & 0xF0) == 0x20) {
            step.used = 12; // MPEG-1
        } else {
            step.used = 4;
        }
        return step;
    }
    if (size < 6) {
        step.used = atEnd ? size : 0;
        return step;
    }
    const int length = data[4] << 8 | data[5];
    const bool candidate = isVideoStreamId(code) || code == extendedStreamId;
    // System headers and non-video PES are skipped whole, and once a stream is chosen so is every
    // other PES; recursing into step passes over as much of the unit as is present.
    if (code == systemHeaderCode || !candidate || (m_videoId >= 0 && code != m_videoId)) {
        m_skip = 6 + length;
        return this->step(data, size, offset, atEnd);
    }
    PesHeader header;
    // The header is read within the packet's own bytes, so headerSize never exceeds 6 + length and
    // m_payloadLeft below is never negative.
    switch (readPesHeader(data, std::min(size, 6 + length), true, header)) {
    case PesRead::Read:
        break;
    case PesRead::NeedMore:
        // Waits for bytes while the packet is not all present; a header running past its own
        // packet, or past the input's end, gets the packet skipped.
        if (!atEnd && size < 6 + length)
            return step;
        [[fallthrough]];
    case PesRead::Invalid:
        m_skip = 6 + length;
        return this->step(data, size, offset, atEnd);
    }
    if (code == extendedStreamId && !isVc1Extension(header.streamIdExtension)) {
        m_skip = 6 + length;
        return this->step(data, size, offset, atEnd);
    }
    // The first candidate PES fixes the stream, and for FD its extension, for the rest of the
    // input.
    if (m_videoId < 0) {
        m_videoId = code;
        m_videoExtension = header.streamIdExtension;
    }
    // Scrambled packets are skipped; a scrambled packet met while still searching turns the search
    // to Scrambled.
    if (!isChosenVideo(code, header.streamIdExtension) || header.scrambled) {
        if (header.scrambled && m_search == VideoSearch::Searching)
            m_search = VideoSearch::Scrambled;
        m_skip = 6 + length;
        return this->step(data, size, offset, atEnd);
    }
    if (m_search == VideoSearch::Searching)
        m_search = VideoSearch::Found;
    m_payloadLeft = 6 + length - header.headerSize;
    m_pesOffset = offset;
    // The payload starts after the header, and used then covers both. E.g. a packet with length
    // 1994 and a 14-byte header leaves 2000 - 14 = 1986 payload bytes.
    step = takePayload(data + header.headerSize, size - header.headerSize, atEnd);
    step.used += header.headerSize;
    step.pesStart = true;
    step.pts = header.pts;
    step.packetOffset = offset;
    if (!step.payload)
        step.payload = data + header.headerSize;
    return step;
}

DemuxStep PsDemuxer::takePayload(const uchar *data, int size, bool atEnd)
{
    DemuxStep step;
    const int taken = int(std::min<qint64>(m_payloadLeft, size));
    m_payloadLeft -= taken;
    // The input ended before the packet's stated length, so it counts as a short PES.
    if (m_payloadLeft > 0 && atEnd) {
        m_payloadLeft = 0;
        ++m_shortPes;
    }
    step.used = taken;
    if (taken > 0) {
        step.payload = data;
        step.payloadSize = taken;
    }
    // Continuation slices carry the offset of the PES packet they belong to.
    step.packetOffset = m_pesOffset;
    return step;
}
