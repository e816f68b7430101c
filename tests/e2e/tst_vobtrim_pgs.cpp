// PGS streams (.sup) cut end to end: console lines, exit codes, every output byte against
// files checked with samples/check-pgs-cut.sh (a model of the cut, ffprobe and mkvmerge),
// that same check run on each output, and refusals that write nothing.
#include "../vobtrim/pgsstream.h"
#include "vobtrimrun.h"

#include <QTime>

using namespace vobtrim;

namespace {

// Reads a file from the PGS samples folder; cuts() names the expected output after this sample's
// name, not after the name its copy gets in the work folder.
QByteArray pgsSample(const QString &name)
{
    return bytesOf(QStringLiteral(SAMPLES_DIR "/pgs/") + name);
}

// The four lines an accepted cut prints, in order; the counts line reads "Keeping kept of total",
// so rows that keep every set pass the same number twice.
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
// An end segment is a bare 13-byte header (the PG marker, PTS, DTS, type and a size of 0), which
// is why the refusals remove or trim exactly 13 bytes; the type byte sits 10 bytes into a header,
// hence windowDefinitionAt + 10 below.
constexpr int firstEndAt = 6228;

// Formats milliseconds the way cut lists write times, with a colon before the milliseconds: 101500
// gives 00:01:41:500.
QString timeCode(int ms)
{
    return QTime(0, 0).addMSecs(ms).toString(QStringLiteral("hh:mm:ss:zzz"));
}

// One 480 KB object that sets of one epoch show, and small epochs after them; the cut
// alternates between the two, so every kept set of the first epoch needs the object again.
void recarriedObject(QByteArray &stream, QString &cutList)
{
    using namespace pgstest;
    stream = composition(0, epochStart, {1}) + window(0) + palette(0, 0) + fragmentedObject(0, 1, 8, 60000) + endOfSet(0);
    for (int n = 1; n <= 12; ++n)
        stream += showingSet(1000 * n, {1});
    QStringList ranges;
    // Each n adds a 500 ms range around the n-th showing set and one around the n-th small epoch,
    // so the 24 ranges switch epochs every time: n = 1 gives 00:00:01:000-00:00:01:500 and
    // 00:01:41:000-00:01:41:500. Twelve copies of a 480 KB object come to about 5.8 MB, well past
    // twice the input plus 1 MiB.
    for (int n = 1; n <= 12; ++n) {
        stream += fullSet(100000 + 1000 * n, 2);
        ranges << timeCode(1000 * n) + QLatin1Char('-') + timeCode(1000 * n + 500)
               << timeCode(100000 + 1000 * n) + QLatin1Char('-') + timeCode(100000 + 1000 * n + 500);
    }
    // Ranges join with commas, the form the tool takes as its second argument.
    cutList = ranges.join(QLatin1Char(','));
}

} // namespace

// Data-driven end-to-end checks: each _data slot fills rows that QTest runs through the slot of
// the same name, and each row gets a fresh WorkFolder.
class VobtrimPgsTest : public QObject
{
    Q_OBJECT

private slots:
    void cuts_data();
    void cuts();
    void refusals_data();
    void refusals();
    void cutsThatKeepTheInput_data();
    void cutsThatKeepTheInput();
};

// Each row cuts one sample; kept and total are the numbers the tool prints, and expected names the
// folder under pgs/ that holds the verified output.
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
    // FILM.SUP shows that an upper-case ending stays in the output name, FILM_cut.SUP, while the
    // expected bytes still come from simple_cut.sup.
    QTest::newRow("a range that cuts a subtitle in half, in upper case")
        << "simple.sup" << "FILM.SUP" << "00:00:06:500-00:00:13:000" << "half" << 1 << 10;
    QTest::newRow("two windows, split objects, a set cut out between its halves")
        << "windows.sup" << "windows.sup" << "00:00:06:000-00:00:13:700,00:00:17:250-00:00:40:001" << "windows" << 5 << 8;
    // No subtitle of simple.sup lies between 0.5 and 1 s, so 0 of 10 are kept, yet an output is
    // still created and compared.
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
    // Puts _cut before the last four characters, which hold the ending: FILM.SUP becomes
    // FILM_cut.SUP.
    const QString outputName = inputName.left(inputName.size() - 4) + QStringLiteral("_cut") + inputName.right(4);
    // A longer output of an earlier run is replaced whole.
    folder.write(QStringLiteral("out/") + outputName, QByteArray(300000, 'x'));

    const ToolRun run = folder.run({inputName, cutList, QStringLiteral("out")});
    QVERIFY(run.finished);
    QCOMPARE(linesOf(run), pgsSuccessLines(inputName, QStringLiteral("out/") + outputName, kept, total));
    QCOMPARE(run.exitCode, 0);
    const QString output = folder.path(QStringLiteral("out/") + outputName);
    // The expected file is named after the sample, not the input name: for FILM.SUP it is
    // pgs/half/simple_cut.sup.
    QVERIFY(bytesOf(output) == expectedBytes(QStringLiteral("pgs/") + expected, QStringLiteral("%1_cut.sup").arg(sample.left(sample.size() - 4))));
    // Three entries mean the old 300,000-byte file was replaced rather than kept beside the new
    // one, and nothing temporary is left.
    QCOMPARE(folder.snapshot().size(), 3); // the input, out/, the output

    // The shell check gets the work copy, the same cut list and the output; its standard error
    // becomes the failure message, so a mismatch is shown as the check reports it.
    const ToolRun check = runTool(QStringLiteral("sh"), {QStringLiteral(SAMPLES_DIR "/check-pgs-cut.sh"),
                                                         folder.path(inputName), cutList, output});
    QVERIFY2(check.finished && check.exitCode == 0, check.standardError.constData());
}

// Each row gives an input, a cut list and the last line the tool must print before exiting with 1;
// byte numbers in the messages are offsets of segments in the row's input.
void VobtrimPgsTest::refusals_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("cutList");
    QTest::addColumn<QString>("lastLine"); // %1: the input path
    const QByteArray simple = pgsSample(QStringLiteral("simple.sup"));
    const QString everything = QStringLiteral("00:00:00:000-01:00:00:000");
    // Cut at byte 110, the object definition's 13-byte header (90 to 103) is whole but its payload
    // of 6,125 bytes is not; at 95, in the next row, the header itself breaks off.
    QTest::newRow("truncated segment") << simple.left(objectDefinitionAt + 20) << everything
                                       << "Subtitle file %1 has an unreadable segment at byte 90: segment runs past the end of the stream";
    QTest::newRow("truncated header") << simple.left(objectDefinitionAt + 5) << everything
                                      << "Subtitle file %1 has an unreadable segment at byte 90: segment header runs past the end of the stream";
    QTest::newRow("bad magic") << QByteArray(simple).replace(paletteDefinitionAt, 2, "XG") << everything
                               << "Subtitle file %1 has an unreadable segment at byte 55: no PG marker";
    QTest::newRow("unknown segment type") << QByteArray(simple).replace(windowDefinitionAt + 10, 1, "\x42") << everything
                                          << "Subtitle file %1 has an unreadable segment at byte 32: unknown segment type 0x42";
    // Without the first end segment, the segment that followed it at 6228 arrives while the first
    // set is still open, and the error names that offset.
    QTest::newRow("set without end segment") << QByteArray(simple).remove(firstEndAt, 13) << everything
                                             << "Subtitle file %1 has an unreadable segment at byte 6228: display set has no end segment";
    // Here the error points at size - 13, where the removed end segment began, which is now the
    // end of the stream.
    QTest::newRow("last set without end segment") << simple.left(simple.size() - 13) << everything
                                                  << QStringLiteral("Subtitle file %1 has an unreadable segment at byte ") + QString::number(simple.size() - 13)
                                                         + QStringLiteral(": display set has no end segment");
    // Dropping the first 32 bytes leaves the window definition first, at offset 0 of the new
    // stream.
    QTest::newRow("segment before any composition") << simple.mid(windowDefinitionAt) << everything
                                                    << "Subtitle file %1 has an unreadable segment at byte 0: window definition outside a display set";
    // 13:15:00 listed first: the subtitle at 31 s would start at 13:15:31.
    QTest::newRow("PTS past 32 bits") << simple << "10:00:00:000-23:15:00:000,00:00:00:000-00:01:00:000"
                                      << "Cut moves a subtitle of %1 past 13:15:21:858, the most PGS can hold.";
    // The subtitle at 20 s starts at 13:15:20, but the set that clears it at 24 s comes at 13:15:24.
    QTest::newRow("clearing set past 32 bits") << simple << "10:00:00:000-23:15:00:000,00:00:00:000-00:00:25:000"
                                               << "Cut moves a subtitle of %1 past 13:15:21:858, the most PGS can hold.";
    // An empty input gets the plain read failure, not a segment error.
    QTest::newRow("empty file") << QByteArray() << everything << "Couldn't read subtitle file: %1";
    QByteArray recarried;
    QString alternating;
    recarriedObject(recarried, alternating);
    // recarriedObject builds both the input and its cut list; the size refusal comes before
    // anything is written, as refusals() checks.
    QTest::newRow("a cut past twice the input and 1 MiB") << recarried << alternating
                                                          << "Cut of %1 would write more than twice its size plus 1 MiB.";
    // A set that defines 256 windows, cut from the set before it: one window definition can't
    // count them.
    const quint32 t = pgstest::ticks(1000);
    QTest::newRow("256 windows in a rewritten set")
        << pgstest::fullSet(0, 2) + pgstest::composition(t, pgstest::normal, {1}) + pgstest::windows(t, 256)
               + pgstest::palette(t, 0) + pgstest::object(t, 1, 0) + pgstest::endOfSet(t)
        << "00:00:00:500-00:00:02:000"
        << "Subtitle file %1 has an unreadable segment at byte 116: a cut set would define more than 255 windows";
}

void VobtrimPgsTest::cutsThatKeepTheInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("cutList");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("kept");
    const QByteArray simple = pgsSample(QStringLiteral("simple.sup"));
    // The stray end segment before the first composition is dropped, so the output equals the
    // sample and the count stays at 10.
    QTest::newRow("a lone end segment before the first set is passed over")
        << pgstest::endOfSet(0) + simple << "00:00:00:000-01:00:00:000" << simple << 10;
    // Its last set (composition, window definition, end: 60 bytes) cleared the last subtitle.
    const QByteArray openLast = simple.left(simple.size() - 60);
    // The range ends past 13:15:21:858, but nothing moves, so the open subtitle is written as it
    // is and no refusal follows.
    QTest::newRow("an open last subtitle in a range past the PGS maximum stays open")
        << openLast << "00:00:00:000-23:59:59:999" << openLast << 10;
}

// The same run as cuts(), with the output compared against the row's bytes; kept serves as both
// the kept and the total count.
void VobtrimPgsTest::cutsThatKeepTheInput()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, cutList);
    QFETCH(QByteArray, output);
    QFETCH(int, kept);
    WorkFolder folder;
    folder.write(QStringLiteral("film.sup"), input);
    const ToolRun run = folder.run({QStringLiteral("film.sup"), cutList, QStringLiteral("out")});
    QVERIFY(run.finished);
    QCOMPARE(linesOf(run), pgsSuccessLines(QStringLiteral("film.sup"), QStringLiteral("out/film_cut.sup"), kept, kept));
    QCOMPARE(run.exitCode, 0);
    QVERIFY(bytesOf(folder.path(QStringLiteral("out/film_cut.sup"))) == output);
}

// A refused cut must print its reason as the third line, exit with 1 and leave the folder as it
// was, the earlier output neither replaced nor removed.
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
