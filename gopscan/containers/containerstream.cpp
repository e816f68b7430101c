/*
 * Turns a container into a pull-driven elementary stream. readData hands out bytes from m_replay
 * first, then from the current payload slice, and calls advance only when both are empty. advance
 * runs one demuxer step over m_buffer and refills the buffer through fill when fewer bytes than
 * the demuxer's window remain. findVideo must run before reading: it drives advance until the
 * demuxer's search settles, and keeps any program-stream payload it looked at in m_replay so no
 * video byte is lost. A slice points into m_buffer, and fill moves the buffer's bytes, so each
 * slice is used up or copied before the next advance.
 */
#include "containerstream.h"

#include "codecsniff.h"

#include <algorithm>
#include <cstring>

namespace {

// The container's bytes are read in blocks of this size; a demuxer's step needs far less.
constexpr int readBlock = 256 * 1024;
// The most video a program stream's codec is told from.
constexpr int mostSniffed = 1024 * 1024;

} // namespace

ContainerStream::ContainerStream(QIODevice &input, Demuxer &demuxer)
    : m_input(input), m_demuxer(demuxer), m_buffer(readBlock, Qt::Uninitialized),
      m_bufferOffset(input.isSequential() ? 0 : input.pos())
{
    // The device must be open before QIODevice::read calls readData. Unbuffered keeps QIODevice
    // from asking for more than callers take, so m_streamOffset matches what they got.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool ContainerStream::fill()
{
    const int kept = m_end - m_at;
    // Unread bytes move to the front so the rest of the block is free, and m_bufferOffset grows by
    // what was dropped so m_bufferOffset + m_at stays the input position. E.g. m_at 200 and m_end
    // 300 move 100 bytes and add 200 to the offset.
    if (m_at > 0) {
        std::memmove(m_buffer.data(), m_buffer.constData() + m_at, size_t(kept));
        m_bufferOffset += m_at;
        m_at = 0;
        m_end = kept;
    }
    while (m_end < m_buffer.size()) {
        const qint64 got = m_input.read(m_buffer.data() + m_end, m_buffer.size() - m_end);
        // A failed read stays failed: advance and readData stop on m_failed from then on.
        if (got < 0) {
            m_failed = true;
            return false;
        }
        // Zero bytes is taken as the input's end, after which advance no longer calls fill before
        // a step.
        if (got == 0) {
            m_inputEnded = true;
            break;
        }
        m_end += int(got);
        // A file gives what was asked at once; a pipe is read on until the block is full.
        if (!m_input.isSequential())
            break;
    }
    // True even when nothing new came; only a failed read returns false.
    return true;
}

bool ContainerStream::advance()
{
    const int window = m_demuxer.window();
    for (;;) {
        // More is read only when fewer bytes than the window remain, so a step normally sees all
        // it needs; at the end it gets whatever is left.
        if (m_end - m_at < window && !m_inputEnded && !m_failed && !fill())
            return false;
        if (m_failed)
            return false;
        if (m_at == m_end && m_inputEnded) {
            // The demuxer learns of the end once, with no bytes: a unit still open ended early.
            if (!m_endTold)
                m_demuxer.step(nullptr, 0, m_bufferOffset + m_at, true);
            m_endTold = true;
            return false;
        }
        const auto *data = reinterpret_cast<const uchar *>(m_buffer.constData());
        const DemuxStep step =
            m_demuxer.step(data + m_at, m_end - m_at, m_bufferOffset + m_at, m_inputEnded);
        // A step that uses 0 bytes needs more than it was given. At the end nothing more will
        // come, so the rest is dropped; otherwise more is read and the step is tried again.
        if (step.used == 0) {
            if (m_inputEnded) { // a demuxer that takes nothing at the end has nothing left
                m_at = m_end;
                return false;
            }
            if (!fill())
                return false;
            continue;
        }
        // A step never passes over more than it was given.
        m_at += std::min(step.used, m_end - m_at);
        // Only starts with a PTS are kept. streamOffset is m_payloadOffset before this step's
        // payload is added, which is where that packet's payload begins in the elementary stream.
        if (step.pesStart && m_keepPesStarts && step.pts >= 0) {
            PesStart start;
            start.streamOffset = m_payloadOffset;
            start.packetOffset = step.packetOffset;
            start.pts = step.pts < 0 ? -1 : m_clock.unwrap(step.pts);
            m_pesStarts.push_back(start);
        }
        // m_payloadOffset counts payload as it is found, so it runs ahead of m_streamOffset by
        // what still waits in the slice or the replay.
        if (step.payloadSize > 0) {
            m_slice = step.payload;
            m_sliceLeft = step.payloadSize;
            m_payloadOffset += step.payloadSize;
        }
        // True after any step, with or without payload; callers look at m_sliceLeft.
        return true;
    }
}

VideoFound ContainerStream::findVideo(qint64 within)
{
    // The replay offset that the next codec scan starts from.
    int sniffedUpTo = 0;
    for (;;) {
        switch (m_demuxer.search()) {
        case VideoSearch::Scrambled:
            return VideoFound::Scrambled;
        case VideoSearch::Unsupported:
            return VideoFound::Unsupported;
        case VideoSearch::Searching:
            // The limit is on input position, so the search ends after about `within` container
            // bytes, however little video they held.
            if (m_bufferOffset + m_at > within)
                return VideoFound::NoVideo;
            break;
        case VideoSearch::Found:
            // Transport streams name the codec in their tables; the slice then stays for readData
            // to hand out.
            m_codec = m_demuxer.facts().codec;
            if (m_codec != VideoCodec::Unknown)
                return VideoFound::Found;
            // Program streams do not name it, so the payload is copied into m_replay, which
            // readData hands out first.
            if (m_sliceLeft > 0) {
                m_replay.append(reinterpret_cast<const char *>(m_slice), m_sliceLeft);
                m_sliceLeft = 0;
            }
            // Start codes cut by a slice's end are looked at again with the next one.
            m_codec = codecOfStartCodes(
                reinterpret_cast<const uchar *>(m_replay.constData()) + sniffedUpTo,
                m_replay.size() - sniffedUpTo);
            if (m_codec != VideoCodec::Unknown)
                return VideoFound::Found;
            // The last four bytes are scanned again, so a start code and its next byte cut by a
            // slice's end are still seen. E.g. a 10-byte replay sets 6, and after a 7-byte slice
            // is added the scan runs from 6 over 11 bytes.
            sniffedUpTo = std::max(0, m_replay.size() - 4);
            if (m_replay.size() > mostSniffed)
                return VideoFound::NoVideo;
            break;
        }
        if (!advance())
            return m_failed ? VideoFound::ReadFailed : VideoFound::NoVideo;
        // Payload from a step after which the search still stands at Searching is dropped and
        // taken back out of m_payloadOffset, so elementary stream offsets count only bytes that
        // readData hands out.
        if (m_demuxer.search() == VideoSearch::Searching && m_sliceLeft > 0) {
            m_payloadOffset -= m_sliceLeft;
            m_sliceLeft = 0;
        }
    }
}

void ContainerStream::dropPesStartsBefore(qint64 streamOffset)
{
    // Keeps the last start at or before the offset. E.g. starts at 0, 100 and 250 with offset 100
    // keep 100 and 250; at least one start always stays.
    while (m_pesStarts.size() > 1 && m_pesStarts[1].streamOffset <= streamOffset)
        m_pesStarts.pop_front();
}

qint64 ContainerStream::readData(char *data, qint64 maxSize)
{
    qint64 written = 0;
    while (written < maxSize) {
        // Replayed bytes come before the current slice, and advance is called only when neither
        // holds anything.
        if (m_replayAt < m_replay.size()) {
            const int taken = int(std::min<qint64>(m_replay.size() - m_replayAt, maxSize - written));
            std::memcpy(data + written, m_replay.constData() + m_replayAt, size_t(taken));
            m_replayAt += taken;
            written += taken;
            if (m_replayAt == m_replay.size()) {
                // Frees the replay once it is handed out; the size test above then fails until
                // findVideo fills it again.
                m_replay = QByteArray();
                m_replayAt = 0;
            }
            continue;
        }
        if (m_sliceLeft > 0) {
            const int taken = int(std::min<qint64>(m_sliceLeft, maxSize - written));
            std::memcpy(data + written, m_slice, size_t(taken));
            m_slice += taken;
            m_sliceLeft -= taken;
            written += taken;
            continue;
        }
        if (!advance())
            break;
    }
    m_streamOffset += written;
    // A failure is reported only when no bytes came: bytes read before it are returned first, and
    // the next call returns -1.
    if (written == 0 && m_failed)
        return -1;
    return written;
}
