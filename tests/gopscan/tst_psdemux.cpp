// The program stream demuxer on packs made here: MPEG-1 and MPEG-2 packs, system headers,
// padding and audio passed over, the first video stream's payload handed out whole, VC-1 under
// stream id 0xFD, a PES cut off by the end; and the codec told from the first start codes.
#include "containers/codecsniff.h"
#include "containers/ps/psdemuxer.h"

#include "demuxrun.h"

#include <QtTest>

namespace {

QByteArray mpeg2Pack(int stuffing = 0)
{
    // Stuffing bytes of 0xFF go after the fixed pack header. The DVD row uses two.
    return QByteArray::fromHex("000001ba440004000401018bb3f8") + QByteArray(stuffing, '\xFF');
}

QByteArray mpeg1Pack()
{
    return QByteArray::fromHex("000001ba2100010001800001");
}

// The length is written big-endian in two bytes: 1030 gives 0x04 0x06.
QByteArray lengthOf(int length)
{
    return QByteArray(1, char(length >> 8)) + char(length & 0xFF);
}

QByteArray unit(int streamId, const QByteArray &body)
{
    // The length counts only the body, which follows the two length bytes, as in a PES or system
    // header.
    return QByteArray::fromHex("000001") + char(streamId) + lengthOf(body.size()) + body;
}

// An MPEG-2 PES header's fields with a PTS, then the payload.
QByteArray mpeg2Pes(int streamId, qint64 pts, const QByteArray &payload,
                    const QByteArray &extension = QByteArray())
{
    QByteArray fields;
    // The 33-bit PTS is spread over five bytes, each with a marker bit. For 3600 the bytes are 21
    // 00 01 1c 21.
    fields += char(0x21 | ((pts >> 29) & 0x0E));
    fields += char(pts >> 22);
    fields += char(0x01 | ((pts >> 14) & 0xFE));
    fields += char(pts >> 7);
    fields += char(0x01 | ((pts << 1) & 0xFE));
    // 0x80 flags a PTS only. A non-empty extension also sets the PES-extension flag 0x01 and goes
    // after the PTS.
    int flags = 0x80;
    if (!extension.isEmpty()) {
        flags |= 0x01;
        fields += extension;
    }
    // The header-data length byte covers the PTS and the extension, so the payload starts right
    // after them.
    return unit(streamId, QByteArray::fromHex("80") + char(flags) + char(fields.size()) + fields + payload);
}

// MPEG-1's header: two stuffing bytes, a buffer size, a PTS.
QByteArray mpeg1Pes(int streamId, const QByteArray &payload)
{
    return unit(streamId, QByteArray::fromHex("ffff4000" "2100010001") + payload);
}

// This builds a fresh demuxer for each call, so no state carries over between rows.
Demuxed demux(const QByteArray &stream)
{
    PsDemuxer demuxer;
    return demux(stream, demuxer);
}

// The sequence header at the front is what lets the codec be told from the payload.
const QByteArray mpeg2Sequence = QByteArray::fromHex("000001b3") + elementary(20, 3);

} // namespace

// This lets `VideoCodec` serve as a test-data column.
Q_DECLARE_METATYPE(VideoCodec)

class PsDemuxTest : public QObject
{
    Q_OBJECT

private slots:
    void payloadIsTheVideoStream_data();
    void payloadIsTheVideoStream();
    void pesCutOffByTheEndIsCounted();
    void noVideo_data();
    void noVideo();
    void codecFromStartCodes_data();
    void codecFromStartCodes();
};

void PsDemuxTest::payloadIsTheVideoStream_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("id");
    QTest::addColumn<VideoCodec>("codec");
    QTest::addColumn<qint64>("secondPesAt");
    // Only the first PES carries the sequence header. `second` is 500 bytes, which the offset
    // check relies on.
    const QByteArray first = mpeg2Sequence + elementary(3000, 1);
    const QByteArray second = elementary(500, 2);
    const QByteArray system = unit(0xBB, QByteArray::fromHex("800001044de1ffe0e0e8"));
    // The system header, padding, private stream, audio and the later 0xE1 video stream all stay
    // out of the payload. Only 0xE0, the first video stream, is handed out.
    QByteArray dvd = mpeg2Pack(2) + system + mpeg2Pes(0xE0, 3600, first) + unit(0xBE, QByteArray(100, '\xFF'))
                     + unit(0xBD, elementary(50, 9)) + unit(0xC0, elementary(80, 8));
    dvd += mpeg2Pack() + mpeg2Pes(0xE1, 3600, elementary(60, 7));
    // The size is taken before appending, so it is the offset of the second 0xE0 PES's start code.
    const qint64 secondPes = dvd.size();
    dvd += mpeg2Pes(0xE0, 7200, second) + QByteArray::fromHex("000001b9");
    QTest::newRow("MPEG-2 packs") << dvd << first + second << 0xE0 << VideoCodec::Mpeg2 << secondPes;
    QByteArray mpeg1 = mpeg1Pack() + mpeg1Pes(0xE3, first);
    mpeg1 += mpeg1Pack() + mpeg1Pes(0xC0, elementary(40, 4));
    const qint64 secondMpeg1Pes = mpeg1.size();
    mpeg1 += mpeg1Pes(0xE3, second);
    // MPEG-1 video is reported as `Mpeg2`, under the first video id seen, 0xE3.
    QTest::newRow("MPEG-1 packs") << mpeg1 << first + second << 0xE3 << VideoCodec::Mpeg2
                                  << secondMpeg1Pes;
    // VC-1 under 0xFD, its stream id extension 0x55 in the PES extension; before it, a 0xFD
    // stream of another extension.
    const QByteArray vc1 = QByteArray::fromHex("0000010f") + elementary(200, 5);
    // The first 0xFD PES carries another extension and is passed over, so the payload begins with
    // the VC-1 sequence start code.
    QByteArray extended = mpeg2Pack() + mpeg2Pes(0xFD, 0, elementary(30, 1), QByteArray::fromHex("018170"))
                          + mpeg2Pes(0xFD, 0, vc1, QByteArray::fromHex("018155"));
    extended += mpeg2Pack();
    const qint64 secondVc1Pes = extended.size();
    extended += mpeg2Pes(0xFD, 3600, second, QByteArray::fromHex("018155"));
    QTest::newRow("VC-1 under 0xFD") << extended << vc1 + second << 0xFD << VideoCodec::Vc1
                                     << secondVc1Pes;
    // Junk before the first pack.
    QTest::newRow("junk first") << QByteArray::fromHex("0000010000") + elementary(333, 3) + dvd
                                << first + second << 0xE0 << VideoCodec::Mpeg2 << secondPes + 338;
}

void PsDemuxTest::payloadIsTheVideoStream()
{
    QFETCH(QByteArray, stream);
    QFETCH(QByteArray, payload);
    QFETCH(int, id);
    QFETCH(VideoCodec, codec);
    QFETCH(qint64, secondPesAt);
    const Demuxed result = demux(stream);
    QCOMPARE(int(result.found), int(VideoFound::Found));
    QCOMPARE(result.payload, payload);
    QCOMPARE(result.facts.id, id);
    QCOMPARE(int(result.codec), int(codec));
    QCOMPARE(result.gaps, 0);
    // Only PES packets of the chosen stream are recorded as starts, so each row has two.
    QCOMPARE(int(result.starts.size()), 2);
    QCOMPARE(result.starts[1].packetOffset, secondPesAt);
    // The second PES's payload begins 500 bytes before the payload's end.
    QCOMPARE(result.starts[1].streamOffset, qint64(payload.size() - 500));
}

void PsDemuxTest::pesCutOffByTheEndIsCounted()
{
    // The payload is 24 bytes of sequence and 1000 elementary bytes, 1024 in all. Cutting 100
    // bytes off the end leaves 924 of them.
    const QByteArray whole = mpeg2Pack() + mpeg2Pes(0xE0, 0, mpeg2Sequence + elementary(1000, 1));
    const Demuxed result = demux(whole.left(whole.size() - 100));
    QCOMPARE(result.payload, (mpeg2Sequence + elementary(1000, 1)).left(1024 - 100));
    // The PES that the end cut short counts as one gap.
    QCOMPARE(result.gaps, 1);
}

void PsDemuxTest::noVideo_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<int>("found");
    QTest::newRow("audio only") << mpeg2Pack() + unit(0xC0, elementary(500, 1)) + mpeg2Pack()
                                       + unit(0xBD, elementary(500, 1))
                                << int(VideoFound::NoVideo);
    QTest::newRow("video without a telling start code")
        << mpeg2Pack() + mpeg2Pes(0xE0, 0, elementary(5000, 1)) << int(VideoFound::NoVideo);
    QByteArray scrambled = mpeg2Pes(0xE0, 0, mpeg2Sequence);
    // The first byte after the length changes from 0x80 to 0x90, which sets the PES
    // scrambling-control bits.
    scrambled[6] = char(0x90);
    QTest::newRow("scrambled") << mpeg2Pack() + scrambled << int(VideoFound::Scrambled);
    // An empty stream counts as having no video.
    QTest::newRow("empty") << QByteArray() << int(VideoFound::NoVideo);
}

void PsDemuxTest::noVideo()
{
    QFETCH(QByteArray, stream);
    QFETCH(int, found);
    QCOMPARE(int(demux(stream).found), found);
}

void PsDemuxTest::codecFromStartCodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<VideoCodec>("codec");
    QTest::newRow("MPEG-2 sequence") << QByteArray::fromHex("00000001b31600") << VideoCodec::Mpeg2;
    QTest::newRow("MPEG-4 object sequence") << QByteArray::fromHex("000001b0f5000001b5")
                                            << VideoCodec::Mpeg4Part2;
    QTest::newRow("MPEG-4 VOL") << QByteArray::fromHex("00000120008845") << VideoCodec::Mpeg4Part2;
    QTest::newRow("VC-1 sequence") << QByteArray::fromHex("0000010fdb00") << VideoCodec::Vc1;
    QTest::newRow("H.264 delimiter") << QByteArray::fromHex("0000000109f0000000016764")
                                     << VideoCodec::H264;
    QTest::newRow("H.264 SPS") << QByteArray::fromHex("000000016764001f") << VideoCodec::H264;
    QTest::newRow("H.265 delimiter") << QByteArray::fromHex("00000001460150") << VideoCodec::Hevc;
    QTest::newRow("H.265 VPS") << QByteArray::fromHex("000000014001") << VideoCodec::Hevc;
    // An MPEG-2 picture and slices before the sequence header: only the header tells.
    QTest::newRow("MPEG-2 mid-GOP") << QByteArray::fromHex("0000010000000001090a000001b3")
                                    << VideoCodec::Mpeg2;
    QTest::newRow("nothing telling") << QByteArray::fromHex("000001000000000101") << VideoCodec::Unknown;
    // A start code with no value byte after it tells nothing.
    QTest::newRow("start code cut") << QByteArray::fromHex("000001") << VideoCodec::Unknown;
}

void PsDemuxTest::codecFromStartCodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(VideoCodec, codec);
    // The sniffer reads raw unsigned bytes, so the QByteArray's data is reinterpreted without
    // copying.
    QCOMPARE(int(codecOfStartCodes(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size())),
             int(codec));
}

// Unlike the other tests, this one runs with a QCoreApplication.
QTEST_GUILESS_MAIN(PsDemuxTest)
#include "tst_psdemux.moc"
