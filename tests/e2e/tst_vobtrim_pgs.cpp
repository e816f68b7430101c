// PGS streams (.sup) cut end to end: console lines, exit codes, every output byte against
// files checked with samples/check-pgs-cut.sh (a model of the cut, ffprobe and mkvmerge),
// that same check run on each output, and refusals that write nothing.
#include "vobtrimrun.h"

using namespace vobtrim;

namespace {

QByteArray pgsSample(const QString &name)
{
    return bytesOf(QStringLiteral(SAMPLES_DIR "/pgs/") + name);
}

QStringList pgsSuccessLines(const QString &input, const QString &output, int kept, int total)
{
    return QStringList{QStringLiteral("Loading content of %1.").arg(input),
                       QStringLiteral("Target output file name %1.").arg(output),
                       QStringLiteral("Keeping %1 of %2 subtitles.").arg(kept).arg(total),
                       QStringLiteral("Created %1.").arg(output)};
}

// The samples' first display set: presentation composition at 0 (32 bytes with one
// object), window definition at 32 (23 bytes), palette definition at 55 (35 bytes),
// object definition at 90 (6,138 bytes), end segment at 6228.
constexpr int windowDefinitionAt = 32;
constexpr int paletteDefinitionAt = 55;
constexpr int objectDefinitionAt = 90;
constexpr int firstEndAt = 6228;

} // namespace

class VobtrimPgsTest : public QObject
{
    Q_OBJECT

private slots:
    void cuts_data();
    void cuts();
    void refusals_data();
    void refusals();
};

void VobtrimPgsTest::cuts_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("inputName"); // the sample's name in the work folder
    QTest::addColumn<QString>("cutList");
    QTest::addColumn<QString>("expected"); // folder of the expected output
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("total");
    QTest::newRow("ascending ranges") << "simple.sup" << "simple.sup"
                                      << "00:00:00:000-00:00:14:000,00:00:20:500-00:00:45:000" << "ascending" << 4 << 10;
    QTest::newRow("reordering ranges, one epoch with acquisition points, DTS 0")
        << "epoch.sup" << "epoch.sup" << "00:00:30:000-00:01:00:000,00:00:00:000-00:00:12:000,00:00:12:000-00:00:30:000"
        << "reordering" << 7 << 7;
    QTest::newRow("overlapping ranges through palette-only fades")
        << "fades.sup" << "fades.sup" << "00:00:03:000-00:00:25:000,00:00:10:000-00:00:50:000" << "overlapping" << 21 << 21;
    QTest::newRow("ranges that start inside fades") << "fades.sup" << "fades.sup"
                                                    << "00:00:04:200-00:00:05:100,00:00:16:800-00:00:19:000"
                                                    << "inside-fades" << 5 << 21;
    QTest::newRow("a range that cuts a subtitle in half, in upper case")
        << "simple.sup" << "FILM.SUP" << "00:00:06:500-00:00:13:000" << "half" << 1 << 10;
    QTest::newRow("two windows, split objects, a set cut out between its halves")
        << "windows.sup" << "windows.sup" << "00:00:06:000-00:00:13:700,00:00:17:250-00:00:40:001" << "windows" << 5 << 8;
    QTest::newRow("keeps nothing") << "simple.sup" << "simple.sup" << "00:00:00:500-00:00:01:000" << "keeps-nothing" << 0 << 10;
}

void VobtrimPgsTest::cuts()
{
    QFETCH(QString, sample);
    QFETCH(QString, inputName);
    QFETCH(QString, cutList);
    QFETCH(QString, expected);
    QFETCH(int, kept);
    QFETCH(int, total);
    WorkFolder folder;
    folder.write(inputName, pgsSample(sample));
    const QString outputName = inputName.left(inputName.size() - 4) + QStringLiteral("_cut") + inputName.right(4);
    // A longer output of an earlier run is replaced whole.
    folder.write(QStringLiteral("out/") + outputName, QByteArray(300000, 'x'));

    const ToolRun run = folder.run({inputName, cutList, QStringLiteral("out")});
    QVERIFY(run.finished);
    QCOMPARE(linesOf(run), pgsSuccessLines(inputName, QStringLiteral("out/") + outputName, kept, total));
    QCOMPARE(run.exitCode, 0);
    const QString output = folder.path(QStringLiteral("out/") + outputName);
    QVERIFY(bytesOf(output) == expectedBytes(QStringLiteral("pgs/") + expected, QStringLiteral("%1_cut.sup").arg(sample.left(sample.size() - 4))));
    QCOMPARE(folder.snapshot().size(), 3); // the input, out/, the output

    const ToolRun check = runTool(QStringLiteral("sh"), {QStringLiteral(SAMPLES_DIR "/check-pgs-cut.sh"),
                                                         folder.path(inputName), cutList, output});
    QVERIFY2(check.finished && check.exitCode == 0, check.standardError.constData());
}

void VobtrimPgsTest::refusals_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("cutList");
    QTest::addColumn<QString>("lastLine"); // %1: the input path
    const QByteArray simple = pgsSample(QStringLiteral("simple.sup"));
    const QString everything = QStringLiteral("00:00:00:000-01:00:00:000");
    QTest::newRow("truncated segment") << simple.left(objectDefinitionAt + 20) << everything
                                       << "Subtitle file %1 has an unreadable segment at byte 90: segment runs past the end of the stream";
    QTest::newRow("truncated header") << simple.left(objectDefinitionAt + 5) << everything
                                      << "Subtitle file %1 has an unreadable segment at byte 90: segment header runs past the end of the stream";
    QTest::newRow("bad magic") << QByteArray(simple).replace(paletteDefinitionAt, 2, "XG") << everything
                               << "Subtitle file %1 has an unreadable segment at byte 55: no PG marker";
    QTest::newRow("unknown segment type") << QByteArray(simple).replace(windowDefinitionAt + 10, 1, "\x42") << everything
                                          << "Subtitle file %1 has an unreadable segment at byte 32: unknown segment type 0x42";
    QTest::newRow("set without end segment") << QByteArray(simple).remove(firstEndAt, 13) << everything
                                             << "Subtitle file %1 has an unreadable segment at byte 6228: display set has no end segment";
    QTest::newRow("last set without end segment") << simple.left(simple.size() - 13) << everything
                                                  << QStringLiteral("Subtitle file %1 has an unreadable segment at byte ") + QString::number(simple.size() - 13)
                                                         + QStringLiteral(": display set has no end segment");
    QTest::newRow("segment before any composition") << simple.mid(windowDefinitionAt) << everything
                                                    << "Subtitle file %1 has an unreadable segment at byte 0: window definition outside a display set";
    // 13:15:00 listed first: the subtitle at 31 s would start at 13:15:31.
    QTest::newRow("PTS past 32 bits") << simple << "10:00:00:000-23:15:00:000,00:00:00:000-00:01:00:000"
                                      << "Cut moves a subtitle of %1 past 13:15:21:858, the most PGS can hold.";
    // The subtitle at 20 s starts at 13:15:20, but the set that clears it at 24 s comes at 13:15:24.
    QTest::newRow("clearing set past 32 bits") << simple << "10:00:00:000-23:15:00:000,00:00:00:000-00:00:25:000"
                                               << "Cut moves a subtitle of %1 past 13:15:21:858, the most PGS can hold.";
    QTest::newRow("empty file") << QByteArray() << everything << "Couldn't read subtitle file: %1";
}

void VobtrimPgsTest::refusals()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, cutList);
    QFETCH(QString, lastLine);
    WorkFolder folder;
    folder.write(QStringLiteral("film.sup"), input);
    folder.write(QStringLiteral("out/film_cut.sup"), "earlier output");
    const QStringList before = folder.snapshot();

    const ToolRun run = folder.run({QStringLiteral("film.sup"), cutList, QStringLiteral("out")});
    QVERIFY(run.finished);
    QCOMPARE(linesOf(run), (QStringList{QStringLiteral("Loading content of film.sup."),
                                        QStringLiteral("Target output file name out/film_cut.sup."),
                                        lastLine.arg(QStringLiteral("film.sup"))}));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(folder.snapshot(), before);
}

QTEST_GUILESS_MAIN(VobtrimPgsTest)
#include "tst_vobtrim_pgs.moc"
