// The transport stream demuxer on packets made here: the stride found at any packet size and
// after junk, the program tables followed, PES headers split across packets, continuity counted,
// and the time stamps unwrapped; the payload is read back through the container stream.
#include "containers/ptsclock.h"
#include "containers/ts/tsdemuxer.h"
#include "containers/ts/tsframing.h"

#include "demuxrun.h"

#include <QtTest>

namespace {

// MPEG-2's CRC-32 from a table, as a reference apart from the demuxer's bitwise one.
quint32 crc32(const QByteArray &bytes)
{
    // The table is built on the first call and kept in these statics for later calls; each entry
    // is its byte run through eight steps of the polynomial, most significant bit first.
    static quint32 table[256];
    static bool filled = false;
    if (!filled) {
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i << 24;
            for (int k = 0; k < 8; ++k)
                c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
            table[i] = c;
        }
        filled = true;
    }
    // The register starts at all ones and is returned with no final inversion, so withCrc can
    // append it as it is.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = (crc << 8) ^ table[((crc >> 24) ^ uchar(byte)) & 0xFF];
    return crc;
}

QByteArray withCrc(QByteArray section)
{
    const quint32 crc = crc32(section);
    // The CRC follows the section most significant byte first, at shifts 24, 16, 8 and 0.
    for (int shift = 24; shift >= 0; shift -= 8)
        section += char(crc >> shift);
    return section;
}

QByteArray pat(int pmtPid)
{
    return withCrc(QByteArray::fromHex("00b00d0001c10000") + QByteArray::fromHex("0001")
                   + char(0xE0 | pmtPid >> 8) + char(pmtPid & 0xFF));
}

// A PMT naming streams of (type, PID) pairs, in order.
QByteArray pmt(const QList<QPair<int, int>> &streams, int version = 0)
{
    // Each stream entry is five bytes: the type, the PID in two bytes with the top three bits set,
    // and a fixed f0 00.
    QByteArray body;
    for (const auto &stream : streams) {
        body += char(stream.first);
        body += char(0xE0 | stream.second >> 8);
        body += char(stream.second & 0xFF);
        body += QByteArray::fromHex("f000");
    }
    // The length counts the bytes after the length field: nine before the stream loop (0001, the
    // version byte and the six fixed bytes), the loop, and the four CRC bytes; one stream gives 9
    // + 5 + 4 = 18.
    const int length = 9 + body.size() + 4;
    // version goes one bit up into the byte with 0xC1: version 1 gives 0xC3, version 2 gives 0xC5.
    return withCrc(QByteArray::fromHex("02") + char(0xB0 | length >> 8) + char(length & 0xFF)
                   + QByteArray::fromHex("0001") + char(0xC1 | version << 1)
                   + QByteArray::fromHex("0000e100f000") + body);
}

// Callers fill this with brace lists, so the order pid, payload, unitStart, continuity, flags,
// discontinuity is what their positions mean.
struct Packet
{
    int pid;
    QByteArray payload; // at most 184 bytes; shorter ones are filled by an adaptation field
    bool unitStart = false;
    int continuity = 0;
    int flags = 0; // 0x80 in byte 1: transport error; 0x80 in byte 3: scrambled
    bool discontinuity = false;
};

QByteArray packet(const Packet &p)
{
    QByteArray bytes(4, '\0');
    bytes[0] = 0x47;
    // flags bit 0x80 becomes the top bit of byte 1, next to the unit start bit and the PID's high
    // bits.
    bytes[1] = char((p.flags & 0x80) | (p.unitStart ? 0x40 : 0) | p.pid >> 8);
    bytes[2] = char(p.pid & 0xFF);
    const int room = 184 - p.payload.size();
    // An adaptation field takes whatever the payload leaves of 184 bytes, and is also written when
    // a discontinuity must be flagged.
    const bool adaptation = room > 0 || p.discontinuity;
    // flags bit 0x8000, not 0x80, sets the top bit of byte 3; the continuity counter fills the low
    // four bits.
    bytes[3] = char((p.flags & 0x8000 ? 0x80 : 0) | (adaptation ? 0x30 : 0x10) | p.continuity);
    if (adaptation) {
        // The length byte takes one byte of the room: payload 182 leaves room 2, so length 1 and
        // one flag byte; payload 183 leaves length 0 and no flag byte.
        const int length = room - 1;
        bytes += char(length);
        if (length > 0)
            bytes += char(p.discontinuity ? 0x80 : 0x00) + QByteArray(length - 1, '\xFF');
    }
    return bytes + p.payload;
}

// A section packet: pointer field 0, the section, stuffing.
QByteArray sectionPacket(int pid, const QByteArray &section, int continuity = 0)
{
    // Padded to exactly 184 bytes, the pointer field and section leave no room, so the packet
    // carries no adaptation field.
    return packet({pid, ('\0' + section).leftJustified(184, '\xFF'), true, continuity});
}

QByteArray pesHeader(qint64 pts, int stuffing = 0)
{
    // The header data length counts the five PTS bytes plus the stuffing after them, so more
    // stuffing pushes the first data byte further out.
    QByteArray header = QByteArray::fromHex("000001e000008080") + char(5 + stuffing);
    // The 33-bit PTS goes out in pieces of 3, 15 and 15 bits, each followed by a set marker bit;
    // 900000 has nothing from bit 30 up, so its first byte is 0x21.
    header += char(0x21 | ((pts >> 29) & 0x0E));
    header += char(pts >> 22);
    header += char(0x01 | ((pts >> 14) & 0xFE));
    header += char(pts >> 7);
    header += char(0x01 | ((pts << 1) & 0xFE));
    return header + QByteArray(stuffing, '\xFF');
}

// A video PES of `payload` in packets of PID `pid` from continuity `continuity` on.
QByteArray pesPackets(int pid, const QByteArray &pes, int &continuity)
{
    QByteArray bytes;
    for (int at = 0; at < pes.size(); at += 184) {
        bytes += packet({pid, pes.mid(at, 184), at == 0, continuity});
        // continuity is passed by reference and wraps at 16, so a later call for the same PID
        // carries on its count.
        continuity = (continuity + 1) & 15;
    }
    return bytes;
}

Demuxed demux(const QByteArray &stream)
{
    // A fresh demuxer for each call, so no state carries over from one stream to the next.
    TsDemuxer demuxer;
    return demux(stream, demuxer);
}

// Every 188-byte packet with `before` bytes before it and `after` after it.
QByteArray widened(const QByteArray &stream, int before, int after)
{
    QByteArray wide;
    for (int at = 0; at < stream.size(); at += 188)
        wide += QByteArray(before, '\x2A') + stream.mid(at, 188) + QByteArray(after, '\x2A');
    return wide;
}

} // namespace

class TsDemuxTest : public QObject
{
    Q_OBJECT

private slots:
    void strideGivesThePacketSize_data();
    void strideGivesThePacketSize();
    void payloadIsTheElementaryStream_data();
    void payloadIsTheElementaryStream();
    void continuityIsCounted();
    void pmtThatMovesTheVideoIsFollowed();
    void refusals_data();
    void refusals();
    void timeStampsUnwrap_data();
    void timeStampsUnwrap();
};

void TsDemuxTest::strideGivesThePacketSize_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("atEnd");
    QTest::addColumn<int>("unitSize");
    QTest::addColumn<int>("firstUnit");
    QByteArray plain;
    for (int i = 0; i < 6; ++i)
        plain += packet({0x1FFF, QByteArray(184, '\0')});
    QTest::newRow("188") << plain << false << 188 << 0;
    QTest::newRow("192") << widened(plain, 4, 0) << false << 192 << 0;
    QTest::newRow("204") << widened(plain, 0, 16) << false << 204 << 0;
    // Dropping two bytes of the first prefix leaves a partial unit, so the first whole 192-byte
    // unit, prefix included, starts at 192 - 2 = 190.
    QTest::newRow("192 cut in its time") << widened(plain, 4, 0).mid(2) << false << 192 << 190;
    // Sync bytes in the junk, but none at a stride that goes on into the packets.
    QByteArray junk(305, '\x01');
    for (int at = 0; at < junk.size(); at += 100)
        junk[at] = 0x47;
    QTest::newRow("junk first") << junk + plain << false << 188 << 305;
    QTest::newRow("one packet, whole input") << plain.left(188) << true << 188 << 0;
    QTest::newRow("two packets at the end") << plain.left(376) << true << 188 << 0;
    // Two packets that were enough with atEnd set give no framing without it: unit size 0 and
    // first unit -1.
    QTest::newRow("too few, more to come") << plain.left(376) << false << 0 << -1;
    QTest::newRow("no sync") << QByteArray(2000, '\x11') << true << 0 << -1;
}

void TsDemuxTest::strideGivesThePacketSize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, atEnd);
    QFETCH(int, unitSize);
    QFETCH(int, firstUnit);
    const TsFraming framing =
        findTsFraming(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size(), atEnd);
    QCOMPARE(framing.unitSize, unitSize);
    QCOMPARE(framing.firstUnit, firstUnit);
}

void TsDemuxTest::payloadIsTheElementaryStream_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("stuffing"); // PES header bytes past the first packet's payload
    QTest::newRow("188") << 0 << 0 << 0;
    QTest::newRow("192") << 4 << 0 << 0;
    QTest::newRow("204") << 0 << 16 << 0;
    // The header is 14 bytes plus stuffing: stuffing 200 makes 214, so 30 header bytes fall in the
    // second packet; stuffing 178 makes 192, putting 8 there.
    QTest::newRow("header split across packets") << 0 << 0 << 200;
    QTest::newRow("header split, 192") << 4 << 0 << 178;
}

void TsDemuxTest::payloadIsTheElementaryStream()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(int, stuffing);
    const QByteArray first = elementary(1000, 1);
    const QByteArray second = elementary(50, 7);
    int continuity = 0;
    // The PAT puts the PMT on 0x42, and the PMT lists audio on 0x44 ahead of type 0x1B on 0x100,
    // so the video is not its first entry.
    QByteArray stream = sectionPacket(0, pat(0x42)) + sectionPacket(0x42, pmt({{0x03, 0x44}, {0x1B, 0x100}}));
    stream += pesPackets(0x100, pesHeader(900000, stuffing) + first, continuity);
    // Audio on 0x44 between the two video units; the expected payload and gap count leave it out.
    stream += packet({0x44, QByteArray(184, '\x33'), true}); // audio, passed over
    stream += pesPackets(0x100, pesHeader(903600) + second, continuity);
    const Demuxed result = demux(widened(stream, before, after));
    QCOMPARE(int(result.found), int(VideoFound::Found));
    QCOMPARE(result.payload, first + second);
    QCOMPARE(result.facts.packetSize, 188 + before + after);
    QCOMPARE(result.facts.id, 0x100);
    QCOMPARE(result.facts.streamType, 0x1B);
    QCOMPARE(int(result.facts.codec), int(VideoCodec::H264));
    QCOMPARE(result.transportErrors, 0);
    QCOMPARE(result.gaps, 0);
    QCOMPARE(int(result.starts.size()), 2);
    QCOMPARE(result.starts[0].streamOffset, 0);
    QCOMPARE(result.starts[0].pts, 900000);
    // The first unit's packet comes after the PAT and PMT packets, so two units into the widened
    // stream.
    QCOMPARE(result.starts[0].packetOffset, 2 * (188 + before + after));
    // The second unit's data starts where the first's 1000 bytes end.
    QCOMPARE(result.starts[1].streamOffset, 1000);
    QCOMPARE(result.starts[1].pts, 903600);
}

void TsDemuxTest::continuityIsCounted()
{
    const QByteArray tables = sectionPacket(0, pat(0x42)) + sectionPacket(0x42, pmt({{0x02, 0x100}}));
    const QByteArray header = pesHeader(0);
    QByteArray stream = tables;
    // The 14-byte PES header leaves 170 bytes of data, so the first packet is full and needs no
    // adaptation field.
    stream += packet({0x100, header + elementary(184 - header.size(), 0), true, 0});
    stream += packet({0x100, elementary(184, 1), false, 1});
    stream += packet({0x100, elementary(184, 1), false, 1});            // sent twice: taken once
    // Counter 3 after 1 skips 2.
    stream += packet({0x100, elementary(184, 2), false, 3});            // 2 missing: a gap
    // 182 bytes leave room for an adaptation field with its flag byte; counter 9 after 3 is not
    // counted as a gap.
    stream += packet({0x100, elementary(182, 3), false, 9, 0, true});   // discontinuity: no gap
    stream += packet({0x100, elementary(184, 4), false, 10, 0x80});     // damaged, still handed on
    stream += packet({0x100, elementary(184, 5), false, 11}).left(100); // cut off by the end
    const Demuxed result = demux(stream);
    QCOMPARE(result.payload, elementary(184 - header.size(), 0) + elementary(184, 1)
                                 + elementary(184, 2) + elementary(182, 3) + elementary(184, 4));
    QCOMPARE(result.transportErrors, 2);
    QCOMPARE(result.gaps, 1);
}

void TsDemuxTest::pmtThatMovesTheVideoIsFollowed()
{
    int continuity = 0;
    int moved = 0;
    QByteArray stream = sectionPacket(0, pat(0x42)) + sectionPacket(0x42, pmt({{0x1B, 0x100}}));
    stream += pesPackets(0x100, pesHeader(0) + elementary(300, 1), continuity);
    // The video moves to 0x200, same codec: followed.
    stream += sectionPacket(0x42, pmt({{0x1B, 0x200}}, 1), 1);
    // Data still sent on the old PID after the move is absent from the expected payload.
    stream += pesPackets(0x100, pesHeader(3600) + elementary(300, 2), continuity);
    // The new PID keeps its own counter from 0.
    stream += pesPackets(0x200, pesHeader(3600) + elementary(300, 3), moved);
    // Then to 0x300 in another codec: not followed, the count keeps its codec.
    stream += sectionPacket(0x42, pmt({{0x24, 0x300}}, 2), 2);
    int other = 0;
    stream += pesPackets(0x300, pesHeader(7200) + elementary(300, 4), other);
    stream += pesPackets(0x200, pesHeader(7200) + elementary(300, 5), moved);
    const Demuxed result = demux(stream);
    QCOMPARE(result.payload, elementary(300, 1) + elementary(300, 3) + elementary(300, 5));
    QCOMPARE(result.gaps, 0);
}

void TsDemuxTest::refusals_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<int>("found");
    QTest::addColumn<int>("streamType");
    const QByteArray tables = sectionPacket(0, pat(0x42));
    const QByteArray video = packet({0x100, pesHeader(0) + elementary(100, 0), true});
    QTest::newRow("audio only") << tables + sectionPacket(0x42, pmt({{0x03, 0x44}})) + video
                                << int(VideoFound::NoVideo) << -1;
    // The first video entry decides: 0x21 ahead of 0x1B gives Unsupported with 0x21 reported.
    QTest::newRow("JPEG 2000 first") << tables + sectionPacket(0x42, pmt({{0x21, 0x100}, {0x1B, 0x101}}))
                                     << int(VideoFound::Unsupported) << 0x21;
    QTest::newRow("audio, then VC-1") << tables + sectionPacket(0x42, pmt({{0x81, 0x44}, {0xEA, 0x100}})) + video
                                      << int(VideoFound::Found) << 0xEA;
    QByteArray scrambled = packet({0x100, elementary(184, 0), true, 0, 0x8000});
    QTest::newRow("scrambled") << tables + sectionPacket(0x42, pmt({{0x02, 0x100}})) + scrambled
                               << int(VideoFound::Scrambled) << 0x02;
    QByteArray broken = sectionPacket(0x42, pmt({{0x02, 0x100}}));
    // Packet byte 20 is section byte 15, after four header bytes and the pointer field, ahead of
    // the CRC at section bytes 17 to 20, so the stored CRC no longer matches.
    broken[20] = char(broken[20] ^ 1);
    QTest::newRow("PMT with a wrong CRC") << tables + broken + video << int(VideoFound::NoVideo) << -1;
    // With no PAT, nothing names 0x42 as a PMT PID.
    QTest::newRow("no PAT") << sectionPacket(0x42, pmt({{0x02, 0x100}})) + video
                            << int(VideoFound::NoVideo) << -1;
}

void TsDemuxTest::refusals()
{
    QFETCH(QByteArray, stream);
    QFETCH(int, found);
    QFETCH(int, streamType);
    const Demuxed result = demux(stream);
    QCOMPARE(int(result.found), found);
    QCOMPARE(result.facts.streamType, streamType);
}

void TsDemuxTest::timeStampsUnwrap_data()
{
    QTest::addColumn<QList<qint64>>("stamps");
    QTest::addColumn<QList<qint64>>("times");
    // PTS are 33 bits, so stamps wrap at 2^33.
    const qint64 wrap = qint64(1) << 33;
    QTest::newRow("forward across the wrap")
        << QList<qint64>{wrap - 3600, wrap - 1, 3599, 7199}
        << QList<qint64>{wrap - 3600, wrap - 1, wrap + 3599, wrap + 7199};
    // Once 3600 is read past the wrap, wrap - 1800 is expected before the wrap, not a whole wrap
    // later.
    QTest::newRow("a B picture before the wrap after one past it")
        << QList<qint64>{wrap - 3600, 3600, wrap - 1800, 7200}
        << QList<qint64>{wrap - 3600, wrap + 3600, wrap - 1800, wrap + 7200};
    // A stamp just under the wrap after 0 is expected 7200 before 0, a negative time.
    QTest::newRow("before the first stamp") << QList<qint64>{0, wrap - 7200, 3600}
                                            << QList<qint64>{0, -7200, 3600};
    // Each step here is at most a third of the wrap and is expected forward, so the second wrap -
    // 10 lands at 2 * wrap - 10.
    QTest::newRow("twice around")
        << QList<qint64>{wrap - 10, 10, wrap / 3, 2 * wrap / 3, wrap - 10, 10}
        << QList<qint64>{wrap - 10, wrap + 10, wrap + wrap / 3, wrap + 2 * wrap / 3, 2 * wrap - 10,
                         2 * wrap + 10};
}

void TsDemuxTest::timeStampsUnwrap()
{
    QFETCH(QList<qint64>, stamps);
    QFETCH(QList<qint64>, times);
    // One clock for the whole row, so each result depends on the stamps before it.
    PtsClock clock;
    QList<qint64> unwrapped;
    for (const qint64 stamp : stamps)
        unwrapped << clock.unwrap(stamp);
    QCOMPARE(unwrapped, times);
}

QTEST_GUILESS_MAIN(TsDemuxTest)
#include "tst_tsdemux.moc"
