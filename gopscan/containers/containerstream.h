// A container's video elementary stream as a sequential device: the counters read it as they
// read a raw stream, while the demuxer walks the container's packets underneath.
#pragma once

#include "demuxer.h"
#include "ptsclock.h"

#include <QByteArray>
#include <QIODevice>

#include <deque>

// Where a PES packet's payload begins in the elementary stream, and its packet and time.
struct PesStart
{
    qint64 streamOffset = 0; // in the elementary stream handed out
    qint64 packetOffset = 0; // in the container
    qint64 pts = -1;         // unwrapped, in 90 kHz ticks; -1 without one
};

enum class VideoFound { Found, NoVideo, Scrambled, Unsupported, ReadFailed };

class ContainerStream final : public QIODevice
{
public:
    // Reads `input` from its position through `demuxer`; both outlive the stream.
    ContainerStream(QIODevice &input, Demuxer &demuxer);

    // Reads until the video stream and its codec are known, at most `within` bytes of input
    // (and at most a megabyte of a program stream's video to tell its codec). What is read of
    // the video on the way is handed out first.
    VideoFound findVideo(qint64 within);
    VideoCodec codec() const { return m_codec; }

    // Keeps the PES starts that carry a PTS from now on, for the frames' times and places.
    void keepPesStarts() { m_keepPesStarts = true; }
    // The PES packets whose payload began before `streamOffset` are dropped but the last,
    // which holds that offset; the PES starts kept are those from there on, in stream order.
    void dropPesStartsBefore(qint64 streamOffset);
    const std::deque<PesStart> &pesStarts() const { return m_pesStarts; }
    // Elementary stream bytes handed out so far.
    qint64 streamOffset() const { return m_streamOffset; }

    bool isSequential() const override { return true; }
    // The container's size: progress is told in its bytes.
    qint64 size() const override { return m_input.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // One step of the demuxer, reading more input where it needs it; false at the input's end
    // or on a failed read. Leaves any payload it found in m_slice.
    bool advance();
    // Moves the unread bytes to the front and reads more after them.
    bool fill();

    QIODevice &m_input;
    Demuxer &m_demuxer;
    QByteArray m_buffer;
    int m_at = 0;  // the next byte the demuxer takes
    int m_end = 0; // one past the last byte read
    qint64 m_bufferOffset = 0; // the input position of m_buffer[0]
    bool m_inputEnded = false;
    bool m_failed = false;
    bool m_endTold = false;
    const uchar *m_slice = nullptr; // payload not yet handed out, inside m_buffer
    int m_sliceLeft = 0;
    QByteArray m_replay; // video read while its codec was told, handed out first
    int m_replayAt = 0;
    VideoCodec m_codec = VideoCodec::Unknown;
    PtsClock m_clock;
    bool m_keepPesStarts = false;
    std::deque<PesStart> m_pesStarts;
    qint64 m_streamOffset = 0;       // bytes handed out
    qint64 m_payloadOffset = 0;      // bytes found by the demuxer (handed out or waiting)
};
