// Successful cuts of the sample pair: console lines, exit code 0, and both
// output files byte for byte as worked out by hand from the sample's index.
#include "vobtrimrun.h"

using namespace vobtrim;

namespace {

// Every LF becomes CR LF, so a byte array that already holds CR LF would get a second CR; the
// argument is taken by value, so callers such as the `index` in indexVariants_data stay unchanged.
QByteArray withCrLf(QByteArray bytes)
{
    return bytes.replace("\n", "\r\n");
}

// Decodes the UTF-8 text and prefixes the two-byte mark FF FE. It then appends the UTF-16 code
// units as they sit in memory: two bytes per QChar, hence `text.size() * 2`.
QByteArray asUtf16WithMark(const QByteArray &utf8)
{
    const QString text = QString::fromUtf8(utf8);
    return QByteArray("\xff\xfe", 2) + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// Each `replace` acts on every match of its line. The cut keeps `#` lines, so these comments show
// up in the "comments" expected index. The blank line after the indented comment must be read past
// as well.
QByteArray withComments(QByteArray bytes)
{
    bytes.replace("filepos: 000000800\n", "filepos: 000000800\n# between two and three\n");
    bytes.replace("filepos: 000003000\n", "filepos: 000003000\n   # indented comment\n\n");
    return bytes + "# after the last entry\n";
}

} // namespace

// Each `_data` slot fills a table of rows, and QtTest runs the slot of the same name without
// `_data` once per row, reading the row through QFETCH.
class VobtrimCutsTest : public QObject
{
    Q_OBJECT

private slots:
    void cutLists_data();
    void cutLists();
    void indexVariants_data();
    void indexVariants();
    void entryVariants_data();
    void entryVariants();
};

// Each row holds a cut list and the name of the folder whose `sample_cut.idx` and `sample_cut.sub`
// the run must reproduce byte for byte.
void VobtrimCutsTest::cutLists_data()
{
    QTest::addColumn<QString>("cutList");
    QTest::addColumn<QString>("expected"); // folder of the expected outputs
    // Range bounds sit on entry times: a start keeps its entry, an end doesn't.
    QTest::newRow("ranges in film order") << filmOrderCutList() << QStringLiteral("film-order");
    QTest::newRow("ranges out of film order") << QStringLiteral("00:02:30:000-00:03:40:000,00:00:00:000-00:00:20:000")
                                              << QStringLiteral("out-of-order");
    QTest::newRow("overlapping ranges") << QStringLiteral("00:00:05:000-00:01:00:000,00:00:30:000-00:01:30:000")
                                        << QStringLiteral("overlapping");
    // The second range starts and ends at 00:00:10:100. A start keeps its entry and an end drops
    // it, so this range holds no entry at all.
    QTest::newRow("keeps nothing") << QStringLiteral("00:00:20:000-00:00:27:000,00:00:10:100-00:00:10:100")
                                   << QStringLiteral("keeps-nothing");
    // Blanks may stand before or after the dash, after the comma and at the very end of the list.
    QTest::newRow("blanks around the dash") << QStringLiteral("00:00:02:500 -00:00:06:200, 00:03:02:000 - 00:03:12:500 ")
                                            << QStringLiteral("blanks");
}

// Runs the tool with the sample index, the row's cut list and the output folder "out". It then
// checks the console lines, the exit code and both outputs, and finally runs an outside check of
// the cut pair.
void VobtrimCutsTest::cutLists()
{
    QFETCH(QString, cutList);
    QFETCH(QString, expected);
    WorkFolder folder;
    folder.addPair(QStringLiteral("sample.idx"));
    // Longer outputs of an earlier run are replaced whole.
    folder.write(QStringLiteral("out/sample_cut.idx"), QByteArray(100000, 'i'));
    // Both outputs are 100,000 bytes here, larger than any cut result. If the tool wrote over them
    // in place without truncating, a tail of 'i' or 's' bytes would remain and break the byte
    // comparisons below.
    folder.write(QStringLiteral("sample_cut.sub"), QByteArray(100000, 's'));

    // The cut index goes into the output folder, while the cut .sub is written beside the input
    // index, which is why `sample_cut.sub` lies in the work folder's root.
    const ToolRun run = folder.run({QStringLiteral("sample.idx"), cutList, QStringLiteral("out")});
    QVERIFY(run.finished);
    QCOMPARE(linesOf(run), successLines(QStringLiteral("sample.idx"), QStringLiteral("out/sample_cut.idx"),
                                        QStringLiteral("sample_cut.sub")));
    QCOMPARE(run.exitCode, 0);
    // Standard output stays empty, so the lines compared above don't come from it.
    QVERIFY(run.standardOutput.isEmpty());
    QCOMPARE(bytesOf(folder.path(QStringLiteral("out/sample_cut.idx"))),
             expectedBytes(expected, QStringLiteral("sample_cut.idx")));
    QVERIFY(bytesOf(folder.path(QStringLiteral("sample_cut.sub"))) == expectedBytes(expected, QStringLiteral("sample_cut.sub")));
    // Exactly five entries means no temporary or extra file was left behind by the run.
    QCOMPARE(folder.snapshot().size(), 5); // sample.idx, sample.sub, sample_cut.sub, out/, out/sample_cut.idx

    // ffprobe reads the cut pair back: the kept subtitles at their new times, bitmaps unchanged.
    const ToolRun check = runTool(QStringLiteral("sh"),
                                  {QStringLiteral(SAMPLES_DIR "/check-vobsub-cut.sh"), folder.path(QStringLiteral("sample.idx")),
                                   folder.path(QStringLiteral("out/sample_cut.idx")),
                                   folder.path(QStringLiteral("sample_cut.sub")), cutList});
    // On failure, the script's standard error becomes the test's message.
    QVERIFY2(check.exitCode == 0, check.standardError.constData());
    // The script has to print a line starting with "OK: "; an exit code of 0 alone doesn't pass.
    QVERIFY2(check.standardOutput.startsWith("OK: "), check.standardOutput.constData());
}

void VobtrimCutsTest::indexVariants_data()
{
    QTest::addColumn<QString>("indexName");    // relative to the work folder
    QTest::addColumn<QByteArray>("indexBytes");
    QTest::addColumn<QString>("outputFolder"); // argument; "<abs>" stands for the work folder's path
    QTest::addColumn<QString>("outputIndex");  // relative to the work folder, as printed
    QTest::addColumn<QString>("cutSub");       // relative to the work folder, as printed
    QTest::addColumn<QString>("expectedIndex");

    const QByteArray index = sampleBytes(QStringLiteral("sample.idx"));
    QTest::newRow("CR LF line ends") << QStringLiteral("sample.idx") << withCrLf(index) << QStringLiteral("out")
                                     << QStringLiteral("out/sample_cut.idx") << QStringLiteral("sample_cut.sub")
                                     << QStringLiteral("film-order");
    // Line ends are changed before the encoding on purpose. After encoding, each LF sits inside a
    // two-byte unit, and a byte replace would split units.
    QTest::newRow("UTF-16LE with mark, CR LF") << QStringLiteral("sample.idx") << asUtf16WithMark(withCrLf(index))
                                               << QStringLiteral("out") << QStringLiteral("out/sample_cut.idx")
                                               << QStringLiteral("sample_cut.sub") << QStringLiteral("film-order");
    // This row alone expects a different index ("comments"), because the comment lines added by
    // withComments are carried into the cut index.
    QTest::newRow("comment lines between entries")
        << QStringLiteral("sample.idx") << withComments(index) << QStringLiteral("out") << QStringLiteral("out/sample_cut.idx")
        << QStringLiteral("sample_cut.sub") << QStringLiteral("comments");
    // The output index keeps the input's ".IDX" spelling, while the cut .sub name is still written
    // with a lower-case ".sub".
    QTest::newRow(".IDX in capitals") << QStringLiteral("sample.IDX") << index << QStringLiteral("out")
                                      << QStringLiteral("out/sample_cut.IDX") << QStringLiteral("sample_cut.sub")
                                      << QStringLiteral("film-order");
    // The stem keeps its inner dots, so "Fïlm ä.en.idx" gives "Fïlm ä.en_cut.idx". The cut .sub
    // lands in "my.subs" beside the input, and the index lands in "my out".
    QTest::newRow("dots, blanks, non-ASCII letters")
        << QStringLiteral("my.subs/Fïlm ä.en.idx") << index << QStringLiteral("my out")
        << QStringLiteral("my out/Fïlm ä.en_cut.idx") << QStringLiteral("my.subs/Fïlm ä.en_cut.sub")
        << QStringLiteral("film-order");
    // A null QString is passed as the output folder, and the output index then lands in the
    // working directory.
    QTest::newRow("empty output folder: working directory")
        << QStringLiteral("sample.idx") << index << QString() << QStringLiteral("sample_cut.idx")
        << QStringLiteral("sample_cut.sub") << QStringLiteral("film-order");
    // The folder's trailing '/' and the tool's own separator both appear in the printed name, so
    // the index is shown as "out//sample_cut.idx".
    QTest::newRow("absolute folder ending in a separator")
        << QStringLiteral("sample.idx") << index << QStringLiteral("<abs>/out/") << QStringLiteral("out//sample_cut.idx")
        << QStringLiteral("sample_cut.sub") << QStringLiteral("film-order");
}

void VobtrimCutsTest::indexVariants()
{
    QFETCH(QString, indexName);
    QFETCH(QByteArray, indexBytes);
    QFETCH(QString, outputFolder);
    QFETCH(QString, outputIndex);
    QFETCH(QString, cutSub);
    QFETCH(QString, expectedIndex);
    WorkFolder folder;
    folder.addPair(indexName, indexBytes);
    // A name ending in '/' makes a folder. "my out" is made for every row, though only the row
    // with blanks in its names writes into it.
    folder.write(QStringLiteral("my out/"));
    // With an absolute output folder the index path is absolute too.
    const QString prefix = outputFolder.startsWith(QLatin1String("<abs>")) ? folder.root() + QLatin1Char('/') : QString();
    outputFolder.replace(QLatin1String("<abs>"), folder.root());

    const ToolRun run = folder.run({prefix + indexName, filmOrderCutList(), outputFolder});
    QVERIFY(run.finished);
    QCOMPARE(linesOf(run), successLines(prefix + indexName, prefix + outputIndex, prefix + cutSub));
    QCOMPARE(run.exitCode, 0);
    // The checked path stays relative, since `folder.path` resolves it against the work folder,
    // and "out//sample_cut.idx" still names the same file.
    QCOMPARE(bytesOf(folder.path(outputIndex)), expectedBytes(expectedIndex, QStringLiteral("sample_cut.idx")));
    // Every row has the same entries as the sample, so the cut .sub is always the film-order one.
    QVERIFY(bytesOf(folder.path(cutSub)) == expectedBytes(QStringLiteral("film-order"), QStringLiteral("sample_cut.sub")));
}

void VobtrimCutsTest::entryVariants_data()
{
    QTest::addColumn<QByteArray>("indexBytes");
    QTest::addColumn<QByteArray>("expectedIndex");

    const QByteArray index = sampleBytes(QStringLiteral("sample.idx"));
    // The first three rows add only entries that the cut drops, so they expect the same index as
    // an unchanged sample.
    const QByteArray expected = expectedBytes(QStringLiteral("film-order"), QStringLiteral("sample_cut.idx"));
    const QByteArray first("timestamp: 00:00:02:500, filepos: 000000000\n");
    // A time before 0 is in no range: the entry (0 bytes long here) goes.
    QTest::newRow("entry before 0 is dropped")
        << QByteArray(index).replace(first, "timestamp: -00:00:01:000, filepos: 000000000\n" + first) << expected;
    // A cut writes times of 24 hours and more; no range reaches them, so a cut
    // of such an index drops them and cuts the rest.
    QTest::newRow("entries of 24 hours and more are dropped")
        << QByteArray(index).replace("timestamp: 00:03:31:000, filepos: 00000b000",
                                     "timestamp: 92:30:00:000, filepos: 00000b000\n"
                                     "timestamp: 597:00:01:250, filepos: 00000b000")
        << expected;
    // Unlike the `#` lines of withComments, which the cut index keeps, this line is missing from
    // the expected output.
    QTest::newRow("#timestamp is a comment, dropped like a marked entry")
        << QByteArray(index).replace(first, first + "#timestamp: 00:00:20:000, filepos: 000002800\n") << expected;
    // The time after "timestamp: " and the position after the last ", filepos: " are read and
    // shifted, and the text in between is copied unchanged. For example, 00:00:11:600 becomes
    // 00:00:01:500 (minus 10.100 s), and 0x2000 becomes 0x800 (minus 0x1800).
    QTest::newRow("extra text between the fields still reads")
        << QByteArray(index)
               .replace("timestamp: 00:00:10:100, filepos: 000001800",
                        "timestamp: 00:00:10:100, orig 00:00:10:100, filepos: 000001800")
               .replace("timestamp: 00:00:11:600, filepos: 000002000",
                        "timestamp: 00:00:11:600, was filepos: 5, filepos: 000002000")
        << QByteArray(expected)
               .replace("timestamp: 00:00:00:000, filepos: 000000000",
                        "timestamp: 00:00:00:000, orig 00:00:10:100, filepos: 000000000")
               .replace("timestamp: 00:00:01:500, filepos: 000000800",
                        "timestamp: 00:00:01:500, was filepos: 5, filepos: 000000800");
}

void VobtrimCutsTest::entryVariants()
{
    QFETCH(QByteArray, indexBytes);
    QFETCH(QByteArray, expectedIndex);
    // Checks that each row's `replace` matched something, because a pattern that found nothing
    // would quietly test the unchanged sample.
    QVERIFY(indexBytes != sampleBytes(QStringLiteral("sample.idx")));
    WorkFolder folder;
    folder.addPair(QStringLiteral("sample.idx"), indexBytes);

    const ToolRun run = folder.run({QStringLiteral("sample.idx"), filmOrderCutList(), QStringLiteral("out")});
    QVERIFY(run.finished);
    QCOMPARE(linesOf(run), successLines(QStringLiteral("sample.idx"), QStringLiteral("out/sample_cut.idx"),
                                        QStringLiteral("sample_cut.sub")));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(bytesOf(folder.path(QStringLiteral("out/sample_cut.idx"))), expectedIndex);
    QVERIFY(bytesOf(folder.path(QStringLiteral("sample_cut.sub")))
            == expectedBytes(QStringLiteral("film-order"), QStringLiteral("sample_cut.sub")));
}

// Builds a main() with a QCoreApplication and no GUI that runs every slot of the class.
QTEST_GUILESS_MAIN(VobtrimCutsTest)
#include "tst_vobtrim_cuts.moc"
