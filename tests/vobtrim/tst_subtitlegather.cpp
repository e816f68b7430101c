// Gathering one subtitle from its index position: its own substream's packs,
// whole and in file order, until its size is complete; every bad input named.
// The one walk of stage 2 must give the same for an entry at that position.
#include "programstream.h"
#include "failingdevice.h"
#include "vobsub/blocksizes.h"
#include "vobsub/subtitlegather.h"
#include "vobsub/subtitlewalk.h"

#include <QBuffer>
#include <QTest>

namespace {

typedef QList<QByteArray> Packs;
typedef QList<int> PackNumbers;

// Concatenates the packs into one stream in list order.
QByteArray joined(const Packs &packs)
{
    QByteArray bytes;
    for (const QByteArray &pack : packs)
        bytes += pack;
    return bytes;
}

// A pack's byte offset is the total size of the packs before it: offsetOf(packs, 0) is 0 and
// offsetOf(packs, packs.size()) is the stream's length.
qint64 offsetOf(const Packs &packs, int number)
{
    return joined(packs.mid(0, number)).size();
}

// The common layout: a subtitle of substream 0x20 whose packs have packs of
// another language, video and padding between them, then the next subtitle.
Packs interleaved()
{
    // Packs 0, 3 and 5 carry substream 0x20: a start of subtitleStart(40, 15), then 15 and 10
    // bytes, which add to 40 - 15. Pack 1 is substream 0x21, pack 2 video, pack 4 padding, and
    // pack 6 starts the next 0x20 subtitle.
    return Packs{
        ps::pack() + ps::subtitle(0x20, true, ps::subtitleStart(40, 15)),
        ps::pack() + ps::subtitle(0x21, true, ps::subtitleStart(10, 10)),
        ps::pack() + ps::packet(0xe0, QByteArray(300, '\7')),
        ps::pack() + ps::subtitle(0x20, false, QByteArray(15, 'b')),
        ps::pack() + ps::padding(2000),
        ps::pack() + ps::subtitle(0x20, false, QByteArray(10, 'c')) + ps::padding(100),
        ps::pack() + ps::subtitle(0x20, true, ps::subtitleStart(10, 10)),
    };
}

// One entry at the position, walked as stage 2 walks an index.
WalkedSubtitles walkedAt(QIODevice &input, qint64 position, IndexRecords &records)
{
    // Writes filepos as nine hex digits with leading zeros; records is filled here so the caller
    // can read the size the walk stored for the entry.
    records = readIndexRecords(QStringLiteral("timestamp: 00:00:01:000, filepos: %1").arg(position, 9, 16, QLatin1Char('0')));
    return walkSubtitles(records, input);
}

} // namespace

// Lets Fault be a column type in the data tables below.
Q_DECLARE_METATYPE(GatheredSubtitle::Fault)

class SubtitleGatherTest : public QObject
{
    Q_OBJECT

private slots:
    void gathersItsPacks_data();
    void gathersItsPacks();
    void refusesBadInput_data();
    void refusesBadInput();
    void sameAnswerAtEveryVisit();
    void failedRead();
};

void SubtitleGatherTest::gathersItsPacks_data()
{
    QTest::addColumn<Packs>("packs");
    QTest::addColumn<int>("startPack");
    QTest::addColumn<PackNumbers>("expected"); // the packs gathered, whole
    // The substream id the gather must report.
    QTest::addColumn<int>("substream");

    // A start of subtitleStart(10, 10) is complete in its own pack.
    QTest::newRow("one pack") << Packs{ps::pack() + ps::subtitle(0x20, true, ps::subtitleStart(10, 10))} << 0
                              << PackNumbers{0} << 0x20;
    QTest::newRow("other streams between its packs") << interleaved() << 0 << PackNumbers{0, 3, 5} << 0x20;
    // Starting at pack 1, only that 0x21 pack is gathered; the 0x20 packs around it are passed
    // over.
    QTest::newRow("the other language from the same stream") << interleaved() << 1 << PackNumbers{1} << 0x21;
    QTest::newRow("the last subtitle substream")
        << Packs{ps::pack() + ps::subtitle(0x3f, true, ps::subtitleStart(4, 4))} << 0 << PackNumbers{0} << 0x3f;
    // Packs built with pack(7), pack(2) and pack(5); the padding pack between them is skipped, and
    // 20 - 12 = 8 bytes come from pack 2.
    QTest::newRow("pack stuffing") << Packs{ps::pack(7) + ps::subtitle(0x22, true, ps::subtitleStart(20, 12)),
                                           ps::pack(2) + ps::padding(30),
                                           ps::pack(5) + ps::subtitle(0x22, false, QByteArray(8, 'x'))}
                                   << 0 << PackNumbers{0, 2} << 0x22;
    // The gathered range is the whole pack, padding before the packet included.
    QTest::newRow("padding before it in its pack")
        << Packs{ps::pack() + ps::padding(50) + ps::subtitle(0x20, true, ps::subtitleStart(10, 10))} << 0
        << PackNumbers{0} << 0x20;
    // 25 - 10 = 15 bytes come in the second pack, whose end is the end of the input.
    QTest::newRow("packet ends at the end of the input")
        << Packs{ps::pack() + ps::subtitle(0x20, true, ps::subtitleStart(25, 10)),
                 ps::pack() + ps::subtitle(0x20, false, QByteArray(15, 'x'))}
        << 0 << PackNumbers{0, 1} << 0x20;
    // 10 - 10 leaves nothing to gather, so the next pack of the same substream is not taken.
    QTest::newRow("size complete at a pack end: the next pack is not its")
        << Packs{ps::pack() + ps::subtitle(0x20, true, ps::subtitleStart(10, 10)),
                 ps::pack() + ps::subtitle(0x20, false, QByteArray(5, 'x'))}
        << 0 << PackNumbers{0} << 0x20;
    // The 30-byte packet without PTS comes before the start in the same pack; the pack is still
    // gathered whole, and 20 - 10 = 10 bytes come from pack 1.
    QTest::newRow("a PTS-less packet of its substream before it is no start")
        << Packs{ps::pack() + ps::subtitle(0x20, false, QByteArray(30, 'x'))
                     + ps::subtitle(0x20, true, ps::subtitleStart(20, 10)),
                 ps::pack() + ps::subtitle(0x20, false, QByteArray(10, 'y'))}
        << 0 << PackNumbers{0, 1} << 0x20;
    Packs farApart{ps::pack() + ps::subtitle(0x20, true, ps::subtitleStart(20, 10))};
    // 300 padding packs sit between the start and its last 10 bytes, which are pack 301.
    for (int i = 0; i < 300; ++i) // 600 KiB: across several read blocks
        farApart.append(ps::pack() + ps::padding(2028));
    farApart.append(ps::pack() + ps::subtitle(0x20, false, QByteArray(10, 'x')));
    QTest::newRow("far apart, across read blocks") << farApart << 0 << PackNumbers{0, 301} << 0x20;
}

void SubtitleGatherTest::gathersItsPacks()
{
    QFETCH(Packs, packs);
    QFETCH(int, startPack);
    QFETCH(PackNumbers, expected);
    QFETCH(int, substream);
    QByteArray data = joined(packs);
    QBuffer input(&data);
    QVERIFY(input.open(QIODevice::ReadOnly));
    PackWalk walk(input, walkBlockSize);

    QList<QPair<qint64, qint64>> ranges;
    // The callback gets each gathered pack as a byte range from its first byte to one past its
    // last, in file order.
    const GatheredSubtitle result = gatherSubtitle(walk, offsetOf(packs, startPack), [&ranges](qint64 begin, qint64 end) {
        ranges.append(qMakePair(begin, end));
    });
    QCOMPARE(result.fault, GatheredSubtitle::None);
    QCOMPARE(result.substreamId, substream);
    QList<QPair<qint64, qint64>> expectedRanges;
    qint64 expectedSize = 0;
    for (int number : qAsConst(expected)) {
        expectedRanges.append(qMakePair(offsetOf(packs, number), offsetOf(packs, number + 1)));
        expectedSize += packs.at(number).size();
    }
    QCOMPARE(ranges, expectedRanges);
    QCOMPARE(result.size, expectedSize);
    // A null callback is accepted, and the same walk, used again, gives the same size.
    QCOMPARE(gatherSubtitle(walk, offsetOf(packs, startPack), nullptr).size, expectedSize);

    IndexRecords records;
    // Stage 2 walks one index entry at the same position; its record must hold the size gathering
    // found.
    const WalkedSubtitles walked = walkedAt(input, offsetOf(packs, startPack), records);
    QCOMPARE(walked.problem.kind, IndexProblem::None);
    QCOMPARE(records.entries.at(0).size, expectedSize);
    QList<QPair<qint64, qint64>> runs;
    // Touching runs are joined, and the expected ranges are joined the same way below, so the
    // comparison doesn't depend on whether neighbouring packs come as one run or several.
    for (const PackRun &run : walked.runs) {
        if (!runs.isEmpty() && runs.last().second == run.begin)
            runs.last().second = run.end;
        else
            runs.append(qMakePair(run.begin, run.end));
    }
    QList<QPair<qint64, qint64>> joinedRanges;
    for (const auto &range : qAsConst(expectedRanges)) {
        if (!joinedRanges.isEmpty() && joinedRanges.last().second == range.first)
            joinedRanges.last().second = range.second;
        else
            joinedRanges.append(range);
    }
    QCOMPARE(runs, joinedRanges);
}

void SubtitleGatherTest::refusesBadInput_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<GatheredSubtitle::Fault>("fault");

    // start's subtitleStart(100, 10) asks for 100 bytes, more than any stream below holds for it.
    const QByteArray start = ps::pack() + ps::subtitle(0x20, true, ps::subtitleStart(100, 10));
    const QByteArray good = ps::pack() + ps::subtitle(0x20, true, ps::subtitleStart(10, 10));
    // Offset 14 lies inside the pack, not at its first byte.
    QTest::newRow("inside a pack") << good << qint64(14) << GatheredSubtitle::NoSubtitle;
    QTest::newRow("inside a pack header") << good << qint64(1) << GatheredSubtitle::NoSubtitle;
    QTest::newRow("at the end") << good << qint64(good.size()) << GatheredSubtitle::NoSubtitle;
    QTest::newRow("past the end") << good << qint64(good.size() + 100) << GatheredSubtitle::NoSubtitle;
    // Position 0 is a padding pack, which holds no subtitle.
    QTest::newRow("a padding pack") << ps::pack() + ps::padding(40) + good << qint64(0) << GatheredSubtitle::NoSubtitle;
    QTest::newRow("a continuation without PTS")
        << ps::pack() + ps::subtitle(0x20, false, ps::subtitleStart(10, 10)) << qint64(0) << GatheredSubtitle::NoSubtitle;
    QTest::newRow("an audio substream") << ps::pack() + ps::subtitle(0x80, true, ps::subtitleStart(10, 10)) << qint64(0)
                                        << GatheredSubtitle::NoSubtitle;
    // A payload of one byte has no room for the size.
    QTest::newRow("no room for the size") << ps::pack() + ps::subtitle(0x20, true, "x") << qint64(0)
                                          << GatheredSubtitle::NoSubtitle;
    QTest::newRow("an unparsable pack") << ps::pack() + "garbage" << qint64(0) << GatheredSubtitle::NoSubtitle;
    // Only 10 + 20 bytes of the 100 are present.
    QTest::newRow("size runs past the end")
        << start + ps::pack() + ps::subtitle(0x20, false, QByteArray(20, 'x')) << qint64(0) << GatheredSubtitle::PastEnd;
    // The second pack is cut to 60 bytes, so its packet ends past the input.
    QTest::newRow("its packet runs past the end")
        << start + (ps::pack() + ps::subtitle(0x20, false, QByteArray(90, 'x'))).left(60) << qint64(0)
        << GatheredSubtitle::PastEnd;
    // A pack header cut after 9 bytes.
    QTest::newRow("a pack on the way runs past the end") << start + ps::pack().left(9) << qint64(0)
                                                         << GatheredSubtitle::PastEnd;
    const QByteArray otherLanguage = ps::pack() + ps::subtitle(0x21, true, ps::subtitleStart(10, 10));
    // Gathering passes the other-language pack and then meets bytes that don't parse.
    QTest::newRow("a pack on the way doesn't parse") << start + otherLanguage + "garbage" << qint64(0)
                                                     << GatheredSubtitle::Unparsable;
    // good, a new 0x20 subtitle, starts before start's 100 bytes are complete.
    QTest::newRow("the next subtitle of its substream comes before its size is complete")
        << start + good + ps::pack() + ps::subtitle(0x20, false, QByteArray(90, 'x')) << qint64(0)
        << GatheredSubtitle::NoSubtitle;
    // The second start, in the first pack, comes when only 10 of the 30 bytes are gathered.
    QTest::newRow("the next subtitle in its own pack, size incomplete")
        << ps::pack() + ps::subtitle(0x20, true, ps::subtitleStart(30, 10)) + ps::subtitle(0x20, true, ps::subtitleStart(10, 10))
               + ps::pack() + ps::subtitle(0x20, false, QByteArray(20, 'x'))
        << qint64(0) << GatheredSubtitle::NoSubtitle;
    // The subtitle is complete in its pack, but the bytes after it in the same pack don't parse.
    QTest::newRow("its own pack doesn't parse after the size is complete")
        << good + QByteArray::fromHex("00000100") + good << qint64(0) << GatheredSubtitle::Unparsable;
}

void SubtitleGatherTest::refusesBadInput()
{
    QFETCH(QByteArray, stream);
    QFETCH(qint64, position);
    QFETCH(GatheredSubtitle::Fault, fault);
    QBuffer input(&stream);
    QVERIFY(input.open(QIODevice::ReadOnly));
    PackWalk walk(input, walkBlockSize);
    // Gathering reports the fault named in the row.
    QCOMPARE(gatherSubtitle(walk, position, nullptr).fault, fault);
    // A position past the end is refused before any walk.
    if (position > stream.size())
        return;
    // Every remaining row is refused by stage 2's walk too, always as NoSubtitle whatever fault
    // gathering named, and never as a failed read.
    IndexRecords records;
    const WalkedSubtitles walked = walkedAt(input, position, records);
    QVERIFY(!walked.readFailed);
    QCOMPARE(walked.problem.kind, IndexProblem::NoSubtitle);
}

void SubtitleGatherTest::sameAnswerAtEveryVisit()
{
    // Entries may share a position or come back to an earlier one.
    const Packs packs = interleaved();
    QByteArray data = joined(packs);
    QBuffer input(&data);
    QVERIFY(input.open(QIODevice::ReadOnly));
    PackWalk walk(input, walkBlockSize);
    // The offset of pack 6, where the next 0x20 subtitle starts.
    const qint64 last = offsetOf(packs, 6);
    // One walk serves all four gathers, returning to 0 after moving on to the later position; the
    // size must not depend on where the walk was before.
    const qint64 sizes[] = {gatherSubtitle(walk, 0, nullptr).size, gatherSubtitle(walk, last, nullptr).size,
                            gatherSubtitle(walk, 0, nullptr).size, gatherSubtitle(walk, 0, nullptr).size};
    QCOMPARE(sizes[0], qint64(packs.at(0).size() + packs.at(3).size() + packs.at(5).size()));
    // Pack 6's start, subtitleStart(10, 10), is complete in its own pack.
    QCOMPARE(sizes[1], qint64(packs.at(6).size()));
    QCOMPARE(sizes[2], sizes[0]);
    QCOMPARE(sizes[3], sizes[0]);
}

void SubtitleGatherTest::failedRead()
{
    // The far-apart layout again: 300 padding packs before the subtitle's last 10 bytes.
    Packs packs{ps::pack() + ps::subtitle(0x20, true, ps::subtitleStart(20, 10))};
    for (int i = 0; i < 300; ++i)
        packs.append(ps::pack() + ps::padding(2028));
    packs.append(ps::pack() + ps::subtitle(0x20, false, QByteArray(10, 'x')));
    QByteArray data = joined(packs);

    // The buffer is given 400 KiB; the last pack lies past it, after 300 padding packs that the
    // comment in gathersItsPacks_data puts at 600 KiB.
    FailingBuffer failing(&data, 400 * 1024);
    // Unbuffered, so reads go to the device rather than through QIODevice's own read buffer.
    QVERIFY(failing.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    PackWalk failingWalk(failing, walkBlockSize);
    // Gathering reports ReadFailed, not PastEnd or NoSubtitle.
    QCOMPARE(gatherSubtitle(failingWalk, 0, nullptr).fault, GatheredSubtitle::ReadFailed);
    IndexRecords records;
    // Stage 2's walk flags the read failure as well.
    QVERIFY(walkedAt(failing, 0, records).readFailed);
}

QTEST_APPLESS_MAIN(SubtitleGatherTest)
#include "tst_subtitlegather.moc"
