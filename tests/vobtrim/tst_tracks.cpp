// Cutting track by track: which indexes are cut so, stage 1 measuring every
// subtitle by its packs, stage 3 laying the kept subtitles' packs end to end.
// Checked on the two-language sample against a plain reading of its fixed
// 2 KiB packs.
#include "vobsub/subtitlecopy.h"
#include "vobsub/subtitlesizes.h"
#include "vobsub/tracklayout.h"

#include "programstream.h"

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

QStringList entryLines(const QByteArray &index)
{
    QStringList entries;
    for (const QString &line : QString::fromUtf8(index).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("timestamp")))
            entries.append(line);
    return entries;
}

// The two-language sample with its .sub open for reading.
struct TwoLanguageSample
{
    QByteArray sub = sampleBytes("two-languages.sub");
    const QByteArray index = sampleBytes("two-languages.idx");
    const QMap<qint64, QByteArray> reference = subtitlesByPosition(sub);
    QBuffer input{&sub};

    TwoLanguageSample() { input.open(QIODevice::ReadOnly); }
    MeasuredIndex measured() { return measureSubtitles(QString::fromUtf8(index), input); }
};

qint64 positionField(const QString &line)
{
    return line.mid(line.lastIndexOf(QLatin1Char(':')) + 1).trimmed().toLongLong(nullptr, 16);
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
    void collectsKeptSubtitlesInLineOrder();
    void collectFailsWhenTheSubChanged();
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
    QStringList lines = index.split(QLatin1Char('\n'));
    QCOMPARE(::isCutTrackByTrack(lines), byTrack);
}

void TracksTest::measuresEverySubtitleByItsPacks()
{
    TwoLanguageSample sample;
    const QByteArray &index = sample.index;
    const MeasuredIndex measured = sample.measured();
    QCOMPARE(measured.problem.kind, IndexProblem::None);
    const QStringList lines = entryLines(index);
    QStringList expected;
    for (const QString &line : lines) {
        const qint64 position = positionField(line);
        expected.append(line.left(line.lastIndexOf(QLatin1Char(':')) + 1)
                        + QStringLiteral(" %1, size: %2").arg(position).arg(sample.reference.value(position).size()));
    }
    QCOMPARE(entryLines(measured.lines.join(QLatin1Char('\n')).toUtf8()), expected);
    QCOMPARE(measured.lines.size(), QString::fromUtf8(index).split(QLatin1Char('\n')).size());
}

void TracksTest::refusesTheFirstBadEntryInSubOrder_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<int>("faultLine");
    // The built stream: packs at 0x0 (0x20, 30 bytes long), 0x27 (0x21), 0x4e (0x20 continued); 0x7a bytes.
    QTest::newRow("a continuation, listed after a good entry")
        << QStringLiteral("id: en, index: 0\ntimestamp: 00:00:01:000, filepos: 000000027\n"
                          "timestamp: 00:00:02:000, filepos: 00000004e\ntimestamp: 00:00:03:000, filepos: 000000000")
        << 2;
    QTest::newRow("inside a pack comes first in the .sub")
        << QStringLiteral("timestamp: 00:00:01:000, filepos: 00000004e\ntimestamp: 00:00:02:000, filepos: 000000001")
        << 1;
    QTest::newRow("at the end of the .sub")
        << QStringLiteral("timestamp: 00:00:01:000, filepos: 000000027\ntimestamp: 00:00:02:000, filepos: 00000007a")
        << 1;
}

void TracksTest::refusesTheFirstBadEntryInSubOrder()
{
    QFETCH(QString, index);
    QFETCH(int, faultLine);
    QByteArray sub = ps::pack() + ps::subtitle(0x20, true, ps::subtitleStart(30, 10))
                     + ps::pack() + ps::subtitle(0x21, true, ps::subtitleStart(10, 10))
                     + ps::pack() + ps::subtitle(0x20, false, QByteArray(20, 'x'));
    QCOMPARE(sub.size(), 122);
    QBuffer input(&sub);
    QVERIFY(input.open(QIODevice::ReadOnly));
    const MeasuredIndex measured = measureSubtitles(index, input);
    QCOMPARE(measured.problem.kind, IndexProblem::NoSubtitle);
    QCOMPARE(measured.problem.lineNumber, faultLine + 1);
    QCOMPARE(measured.problem.text, index.split(QLatin1Char('\n')).at(faultLine));
    QVERIFY(!measured.readFailed);
}

void TracksTest::collectsKeptSubtitlesInLineOrder()
{
    TwoLanguageSample sample;
    QBuffer &input = sample.input;
    const QMap<qint64, QByteArray> &reference = sample.reference;
    QStringList lines = sample.measured().lines;

    // Keep every other entry, and one twice (entries may share a position).
    QByteArray expected;
    int number = 0;
    for (QString &line : lines) {
        if (!line.startsWith(QLatin1String("timestamp")))
            continue;
        if (number++ % 2 == 1) {
            line.prepend(QLatin1Char('#'));
            continue;
        }
        const qint64 position = line.section(QLatin1Char(':'), -2, -2).section(QLatin1Char(','), 0, 0).toLongLong();
        expected += reference.value(position);
    }
    lines.append(lines.at(lines.indexOf(QRegExp(QStringLiteral("timestamp:.*")))));
    expected += reference.value(0);

    QByteArray written;
    QBuffer output(&written);
    QVERIFY(output.open(QIODevice::WriteOnly));
    QVERIFY(collectSubtitles(input, output, lines));
    QCOMPARE(written.size(), expected.size());
    QVERIFY(written == expected);

    QBuffer readOnly(&written);
    QVERIFY(readOnly.open(QIODevice::ReadOnly));
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): ReadOnly device");
    QVERIFY(!collectSubtitles(input, readOnly, lines));
}

void TracksTest::collectFailsWhenTheSubChanged()
{
    TwoLanguageSample sample;
    const QStringList lines = sample.measured().lines;
    QByteArray &sub = sample.sub;
    QByteArray shorter = sub.left(sub.size() - 2048);
    QBuffer changed(&shorter);
    QVERIFY(changed.open(QIODevice::ReadOnly));
    QByteArray written;
    QBuffer output(&written);
    QVERIFY(output.open(QIODevice::WriteOnly));
    QVERIFY(!collectSubtitles(changed, output, lines));
}

QTEST_APPLESS_MAIN(TracksTest)
#include "tst_tracks.moc"
