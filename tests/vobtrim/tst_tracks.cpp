// Cutting track by track: which indexes are cut so, the one walk of stage 2
// measuring every subtitle by its packs, stage 4 laying the kept subtitles'
// packs one after another. Checked on the two-language sample against a plain
// reading of its fixed 2 KiB packs, and on crafted streams whose work and
// output must stay bounded by the .sub.
#include "indexlines.h"
#include "programstream.h"
#include "vobsub/blocksizes.h"
#include "vobsub/indexrecords.h"
#include "vobsub/packwalk.h"
#include "vobsub/trackbytrackcopy.h"
#include "vobsub/subtitlewalk.h"
#include "vobsub/tracklayout.h"

#include <QBuffer>
#include <QFile>
#include <QMap>
#include <QTest>

namespace {

QByteArray sampleBytes(const char *name)
{
    QFile file(QStringLiteral(SAMPLES_DIR "/vobsub/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("can't read %s", name);
    return file.readAll();
}

// The plain reading: the sample's packs are 2 KiB, each holding one subtitle
// packet; a packet with a PTS starts a subtitle of its substream, one without
// continues the last one started. Gives each subtitle's packs by its position.
QMap<qint64, QByteArray> subtitlesByPosition(const QByteArray &sub)
{
    QMap<qint64, QByteArray> subtitles;
    QMap<int, qint64> openSubtitle; // substream -> position of its subtitle
    for (int at = 0; at < sub.size(); at += 2048) {
        const int packet = at + 14;
        const bool hasPts = uchar(sub.at(packet + 7)) & 0x80;
        const int substream = uchar(sub.at(packet + 9 + uchar(sub.at(packet + 8))));
        if (hasPts)
            openSubtitle[substream] = at;
        subtitles[openSubtitle.value(substream)] += sub.mid(at, 2048);
    }
    return subtitles;
}

// The two-language sample with its .sub open for reading.
struct TwoLanguageSample
{
    QByteArray sub = sampleBytes("two-languages.sub");
    const QString index = QString::fromUtf8(sampleBytes("two-languages.idx"));
    const QMap<qint64, QByteArray> reference = subtitlesByPosition(sub);
    QBuffer input{&sub};

    TwoLanguageSample() { input.open(QIODevice::ReadOnly); }
};

// Stages 1 to 4 on the index and .sub; the cut .sub's bytes, or the walk's problem.
struct Cut
{
    IndexRecords records;
    WalkedSubtitles walked;
    ByteCopyResult copied = ByteCopyResult::Copied;
    QByteArray written;
};

Cut cutOf(const QString &index, QIODevice &input, const QStringList &cutList = QStringList(),
          const QVector<int> &dropped = QVector<int>())
{
    Cut cut;
    cut.records = readIndexRecords(index);
    markKeptEntries(cut.records, cutList);
    for (const int entry : dropped)
        cut.records.entries[entry].kept = false;
    cut.walked = walkSubtitles(cut.records, input);
    if (cut.walked.problem.kind != IndexProblem::None || cut.walked.readFailed)
        return cut;
    placeKeptEntries(cut.records);
    QBuffer output(&cut.written);
    output.open(QIODevice::WriteOnly);
    cut.copied = copySubtitleRuns(input, output, cut.records, cut.walked.runs);
    return cut;
}

// An index of one entry per position, 1 s apart, in one "id:" section.
QString indexAt(const QVector<qint64> &positions, const QString &idLine = QStringLiteral("id: en, index: 0"))
{
    QString index = idLine;
    for (int i = 0; i < positions.size(); ++i)
        index += QStringLiteral("\ntimestamp: %1, filepos: %2")
                     .arg(QStringLiteral("00:%1:%2:000").arg(i / 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')))
                     .arg(positions.at(i), 9, 16, QLatin1Char('0'));
    return index;
}

// A crafted .sub: count subtitles of substreams 0x20 to 0x20 + substreams - 1
// in turn, each a 2 KiB-less pack whose size field claims 65,535 bytes but
// that holds a few, so that measuring each up to its size would walk on
// through every later pack. Gives the .sub and each subtitle's position.
QByteArray craftedSub(int count, int substreams, QVector<qint64> &positions)
{
    QByteArray sub;
    for (int i = 0; i < count; ++i) {
        positions.append(sub.size());
        sub += ps::pack() + ps::subtitle(0x20 + i % substreams, true, ps::subtitleStart(65535, 4));
    }
    return sub;
}

} // namespace

class TracksTest : public QObject
{
    Q_OBJECT

private slots:
    void isCutTrackByTrack_data();
    void isCutTrackByTrack();
    void measuresEverySubtitleByItsPacks();
    void refusesTheFirstBadEntryInSubOrder_data();
    void refusesTheFirstBadEntryInSubOrder();
    void copiesKeptSubtitlesInLineOrder();
    void copyFailsWhenTheSubChanged();
    void entriesAtOnePositionShareOneCopy();
    void anEntryInsideAnItemIsMeasuredOnItsOwn();
    void craftedSubsTakeOneWalk_data();
    void craftedSubsTakeOneWalk();
};

void TracksTest::isCutTrackByTrack_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<bool>("byTrack");
    const QString a = QStringLiteral("timestamp: 00:00:01:000, filepos: 000000000\n");
    const QString b = QStringLiteral("timestamp: 00:00:02:000, filepos: 000000800\n");
    const QString id0 = QStringLiteral("id: en, index: 0\n");
    const QString id1 = QStringLiteral("id: fr, index: 1\n");
    QTest::newRow("one track ascending") << id0 + a + b << false;
    QTest::newRow("equal positions ascend") << id0 + a + a << false;
    QTest::newRow("no id line") << a + b << false;
    QTest::newRow("a second section without entries") << id0 + a + b + id1 + QStringLiteral("# none\n") << false;
    QTest::newRow("one track descending") << id0 + b + a << true;
    QTest::newRow("two sections ascending") << id0 + a + id1 + b << true;
    QTest::newRow("entries before the first id line too") << a + id1 + b << true;
    QTest::newRow("a commented id line is no section") << id0 + a + QStringLiteral("#id: fr, index: 1\n") + b << false;
    QTest::newRow("the two-language sample")
        << QString::fromUtf8(sampleBytes("two-languages.idx")) << true;
    QTest::newRow("the one-language sample") << QString::fromUtf8(sampleBytes("sample.idx")) << false;
}

void TracksTest::isCutTrackByTrack()
{
    QFETCH(QString, index);
    QFETCH(bool, byTrack);
    QCOMPARE(::isCutTrackByTrack(readIndexRecords(index)), byTrack);
}

void TracksTest::measuresEverySubtitleByItsPacks()
{
    TwoLanguageSample sample;
    IndexRecords records = readIndexRecords(sample.index);
    const WalkedSubtitles walked = walkSubtitles(records, sample.input);
    QCOMPARE(walked.problem.kind, IndexProblem::None);
    QVERIFY(!walked.readFailed);
    QCOMPARE(records.entries.size(), sample.reference.size());
    for (const EntryRecord &record : qAsConst(records.entries))
        QCOMPARE(record.size, qint64(sample.reference.value(record.entry.position).size()));
    // No item is read twice: at most as many as a walk from start to end reads.
    PackWalk plain(sample.input, walkBlockSize);
    StreamItem item;
    while (plain.next(item) == PackWalk::Item) {
    }
    QCOMPARE(plain.position(), qint64(sample.sub.size()));
    QVERIFY(walked.itemsRead <= plain.itemsRead());
}

void TracksTest::refusesTheFirstBadEntryInSubOrder_data()
{
    QTest::addColumn<QByteArray>("sub");
    QTest::addColumn<QString>("index");
    QTest::addColumn<int>("faultLine");
    // Packs at 0x0 (0x20, 30 bytes long), 0x27 (0x21), 0x4e (0x20 continued); 0x7a bytes.
    const QByteArray sub = ps::pack() + ps::subtitle(0x20, true, ps::subtitleStart(30, 10))
                           + ps::pack() + ps::subtitle(0x21, true, ps::subtitleStart(10, 10))
                           + ps::pack() + ps::subtitle(0x20, false, QByteArray(20, 'x'));
    QTest::newRow("a continuation, listed after a good entry")
        << sub
        << QStringLiteral("id: en, index: 0\ntimestamp: 00:00:01:000, filepos: 000000027\n"
                          "timestamp: 00:00:02:000, filepos: 00000004e\ntimestamp: 00:00:03:000, filepos: 000000000")
        << 2;
    QTest::newRow("inside a pack comes first in the .sub")
        << sub << QStringLiteral("timestamp: 00:00:01:000, filepos: 00000004e\ntimestamp: 00:00:02:000, filepos: 000000001")
        << 1;
    QTest::newRow("at the end of the .sub")
        << sub << QStringLiteral("timestamp: 00:00:01:000, filepos: 000000027\ntimestamp: 00:00:02:000, filepos: 00000007a")
        << 1;
    // Packs at 0x0 (0x20, 30 bytes long) and 0x27 (0x21 starts, 0x20 continued).
    const QByteArray shared = ps::pack() + ps::subtitle(0x20, true, ps::subtitleStart(30, 10))
                              + ps::pack() + ps::subtitle(0x21, true, ps::subtitleStart(10, 10))
                              + ps::subtitle(0x20, false, QByteArray(20, 'x'));
    QTest::newRow("a pack that an earlier subtitle takes")
        << shared << QStringLiteral("id: en, index: 0\ntimestamp: 00:00:01:000, filepos: 000000027\n"
                                    "id: fr, index: 1\ntimestamp: 00:00:01:000, filepos: 000000000")
        << 1;
}

void TracksTest::refusesTheFirstBadEntryInSubOrder()
{
    QFETCH(QByteArray, sub);
    QFETCH(QString, index);
    QFETCH(int, faultLine);
    QBuffer input(&sub);
    QVERIFY(input.open(QIODevice::ReadOnly));
    const Cut cut = cutOf(index, input);
    QCOMPARE(cut.walked.problem.kind, IndexProblem::NoSubtitle);
    QCOMPARE(cut.walked.problem.lineNumber, faultLine + 1);
    QCOMPARE(cut.walked.problem.text, index.split(QLatin1Char('\n')).at(faultLine));
    QVERIFY(!cut.walked.readFailed);
}

void TracksTest::copiesKeptSubtitlesInLineOrder()
{
    TwoLanguageSample sample;
    const QMap<qint64, QByteArray> &reference = sample.reference;
    // Every other entry is dropped; the first entry's line comes again at the
    // end: it shares the first entry's copy.
    QStringList lines = sample.index.split(QLatin1Char('\n'));
    const QString first = *std::find_if(lines.cbegin(), lines.cend(), [](const QString &line) {
        return line.startsWith(QLatin1String("timestamp"));
    });
    lines.append(first);
    const IndexRecords all = readIndexRecords(lines.join(QLatin1Char('\n')));
    QVector<int> dropped;
    QByteArray expected;
    for (int i = 0; i < all.entries.size() - 1; ++i) {
        if (i % 2 == 1)
            dropped.append(i);
        else
            expected += reference.value(all.entries.at(i).entry.position);
    }
    const Cut cut = cutOf(lines.join(QLatin1Char('\n')), sample.input, QStringList(), dropped);
    QCOMPARE(cut.walked.problem.kind, IndexProblem::None);
    QCOMPARE(cut.copied, ByteCopyResult::Copied);
    QCOMPARE(cut.written.size(), expected.size());
    QVERIFY(cut.written == expected);
    QCOMPARE(cut.records.entries.last().newPosition, qint64(0));

    QByteArray written;
    QBuffer readOnly(&written);
    QVERIFY(readOnly.open(QIODevice::ReadOnly));
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): ReadOnly device");
    QCOMPARE(copySubtitleRuns(sample.input, readOnly, cut.records, cut.walked.runs), ByteCopyResult::WriteFailed);
}

void TracksTest::copyFailsWhenTheSubChanged()
{
    TwoLanguageSample sample;
    const Cut cut = cutOf(sample.index, sample.input);
    QCOMPARE(cut.copied, ByteCopyResult::Copied);
    QByteArray shorter = sample.sub.left(sample.sub.size() - 2048);
    QBuffer changed(&shorter);
    QVERIFY(changed.open(QIODevice::ReadOnly));
    QByteArray written;
    QBuffer output(&written);
    QVERIFY(output.open(QIODevice::WriteOnly));
    QCOMPARE(copySubtitleRuns(changed, output, cut.records, cut.walked.runs), ByteCopyResult::ReadFailed);
}

void TracksTest::entriesAtOnePositionShareOneCopy()
{
    // A small .sub, and 20,000 entries in two tracks at one subtitle.
    QByteArray sub = ps::pack() + ps::subtitle(0x20, true, ps::subtitleStart(10, 10)) + ps::pack() + ps::padding(60);
    QBuffer input(&sub);
    QVERIFY(input.open(QIODevice::ReadOnly));
    const QVector<qint64> positions(10000, 0);
    const QString index = indexAt(positions) + QLatin1Char('\n') + indexAt(positions, QStringLiteral("id: fr, index: 1"));
    const Cut cut = cutOf(index, input, listOf("00:00:00:000-23:00:00:000"));
    QCOMPARE(cut.records.entries.size(), 20000);
    QCOMPARE(cut.walked.problem.kind, IndexProblem::None);
    QCOMPARE(cut.copied, ByteCopyResult::Copied);
    QVERIFY(cut.written == sub.left(ps::pack().size() + ps::subtitle(0x20, true, ps::subtitleStart(10, 10)).size()));
    for (const EntryRecord &record : cut.records.entries)
        QCOMPARE(record.newPosition, qint64(0));
}

void TracksTest::anEntryInsideAnItemIsMeasuredOnItsOwn()
{
    // A padding packet inside the first subtitle's first pack holds a pack of
    // a second subtitle; the running walk passes over it inside the padding.
    const QByteArray hidden = ps::pack() + ps::subtitle(0x21, true, ps::subtitleStart(5, 5));
    QByteArray sub = ps::pack() + ps::subtitle(0x20, true, ps::subtitleStart(30, 10)) + ps::packet(0xbe, hidden)
                     + ps::pack() + ps::subtitle(0x20, false, QByteArray(20, 'x'));
    const qint64 hiddenAt = ps::pack().size() + ps::subtitle(0x20, true, ps::subtitleStart(30, 10)).size() + 6;
    QBuffer input(&sub);
    QVERIFY(input.open(QIODevice::ReadOnly));
    const QString index = indexAt({0}) + QLatin1Char('\n') + indexAt({hiddenAt}, QStringLiteral("id: fr, index: 1"));

    // Kept alone, it is its own bytes (its walk ends at the next pack).
    const Cut alone = cutOf(index, input, QStringList(), {0});
    QCOMPARE(alone.walked.problem.kind, IndexProblem::None);
    QCOMPARE(alone.records.entries.at(1).size, qint64(hidden.size()));
    QVERIFY(alone.written == hidden);

    // Kept with the subtitle that holds it, the cut .sub would outgrow the .sub.
    const Cut both = cutOf(index, input);
    QCOMPARE(both.walked.problem.kind, IndexProblem::NoSubtitle);
    QCOMPARE(both.walked.problem.lineNumber, 4);
}

void TracksTest::craftedSubsTakeOneWalk_data()
{
    QTest::addColumn<QByteArray>("sub");
    QTest::addColumn<QVector<qint64>>("positions");
    QTest::addColumn<int>("faultLine"); // 0: none
    QVector<qint64> oneStream;
    const QByteArray oneStreamSub = craftedSub(16384, 1, oneStream);
    QTest::newRow("16k subtitles of one substream that claim 65,535 bytes") << oneStreamSub << oneStream << 2;
    QVector<qint64> allStreams;
    const QByteArray allStreamsSub = craftedSub(16384, 32, allStreams);
    QTest::newRow("16k subtitles of 32 substreams that claim 65,535 bytes") << allStreamsSub << allStreams << 2;
    // 32 subtitles at once, each complete only after 500 packs of its own
    // among the other substreams' packs: all are gathered in one walk.
    QVector<qint64> longOnes;
    QByteArray longSub;
    for (int substream = 0; substream < 32; ++substream) {
        longOnes.append(longSub.size());
        longSub += ps::pack() + ps::subtitle(0x20 + substream, true, ps::subtitleStart(4 + 4 * 500, 4));
    }
    for (int i = 0; i < 500 * 32; ++i)
        longSub += ps::pack() + ps::subtitle(0x20 + i % 32, false, QByteArray(4, 'x'));
    QTest::newRow("32 long subtitles interleaved") << longSub << longOnes << 0;
}

void TracksTest::craftedSubsTakeOneWalk()
{
    QFETCH(QByteArray, sub);
    QFETCH(QVector<qint64>, positions);
    QFETCH(int, faultLine);
    QBuffer input(&sub);
    QVERIFY(input.open(QIODevice::ReadOnly));
    IndexRecords records = readIndexRecords(indexAt(positions));
    const WalkedSubtitles walked = walkSubtitles(records, input);
    QCOMPARE(walked.problem.lineNumber, faultLine);
    // Each pack is a pack header and one packet: no item is read twice.
    const qint64 items = 2 * (positions.size() + (faultLine ? 0 : 500 * 32));
    QVERIFY2(walked.itemsRead <= items, qPrintable(QStringLiteral("%1 items read").arg(walked.itemsRead)));
}

QTEST_APPLESS_MAIN(TracksTest)
#include "tst_tracks.moc"
