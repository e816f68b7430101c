// `--help` and `--version` of both tools: their texts on standard output, and every command line
// that merely resembles them still run as a plain call of the tool.
#include "runtool.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString vobtrim = QStringLiteral(VOBTRIM_BIN);
const QString gopscan = QStringLiteral(GOPSCAN_BIN);

} // namespace

class HelpVersionTest : public QObject
{
    Q_OBJECT

private:
    // QTemporaryDir creates the folder when the test object is built and removes it when the
    // object is destroyed, so every row runs in the same empty folder and a tool that looked for
    // files there would find none.
    QTemporaryDir m_folder; // the working folder of every run: nothing in it to read

private slots:
    void answered_data();
    void answered();
    void vobtrimHelpListsTheOptions_data();
    void vobtrimHelpListsTheOptions();
    void gopscanHelpListsContainersAndKeyframes_data();
    void gopscanHelpListsContainersAndKeyframes();
    void unchanged_data();
    void unchanged();
    void unwritableOutputFailsTheRun_data();
    void unwritableOutputFailsTheRun();
};

void HelpVersionTest::answered_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("word");
    // The version rows build firstLine by joining string literals, so TOOLS_VERSION must itself
    // expand to a string literal.
    QTest::addColumn<QByteArray>("firstLine");

    QTest::newRow("vobtrim --help")
        << vobtrim << QStringLiteral("--help")
        << QByteArray("Usage: vobtrim \"Path to the .idx file\" \"cutlist\" \"output folder\"");
    QTest::newRow("gopscan --help") << gopscan << QStringLiteral("--help")
                                    << QByteArray("Usage: gopscan INPUT [OPTION [OPTION]]");
    QTest::newRow("vobtrim --version")
        << vobtrim << QStringLiteral("--version") << QByteArray("vobtrim " TOOLS_VERSION);
    QTest::newRow("gopscan --version")
        << gopscan << QStringLiteral("--version") << QByteArray("gopscan " TOOLS_VERSION);
}

// The text goes to standard output, ends with a line end, and nothing goes to standard error.
void HelpVersionTest::answered()
{
    QFETCH(QString, program);
    QFETCH(QString, word);
    QFETCH(QByteArray, firstLine);

    // Each row passes its word as the one and only argument, since any extra word makes the tool
    // run as a plain call (see unchanged_data).
    const ToolRun run = runTool(program, {word}, m_folder.path());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.standardError, QByteArray());
    // The trailing line end is checked before splitting, because it is what makes the split below
    // end in an empty piece: "vobtrim X\n" becomes "vobtrim X" and "".
    QVERIFY(run.standardOutput.endsWith('\n'));
    const QList<QByteArray> lines = run.standardOutput.split('\n');
    QCOMPARE(lines.first(), firstLine);
    if (word == QLatin1String("--version")) {
        QCOMPARE(lines.size(), 2); // the one line and what follows its line end
    } else {
        // The blanks on both sides require each word to stand alone inside some line of the help
        // text, so the help must name its own two words.
        QVERIFY(run.standardOutput.contains(" --help "));
        QVERIFY(run.standardOutput.contains(" --version "));
    }
}

void HelpVersionTest::vobtrimHelpListsTheOptions_data()
{
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("options heading") << QByteArray("Options (before the input; \"--\" ends them):");
    QTest::newRow("--fps")
        << QByteArray("  --fps RATE         the video's frame rate for lists that count frames: 25,");
    QTest::newRow("--keyframes")
        << QByteArray("  --keyframes FILE   the cut video's key frames: one time a line (seconds or");
    QTest::newRow("--snap before")
        << QByteArray("  --snap before      each kept range starts at the key frame at or before it");
    QTest::newRow("--snap after")
        << QByteArray("  --snap after       each start and end moves to the key frame at or after it");
    QTest::newRow("usage with options")
        << QByteArray("       vobtrim [options] INPUT \"cutlist\" \"output folder\"");
}

// A user who asks for help finds each option on a line of its own, as the man page lists them.
void HelpVersionTest::vobtrimHelpListsTheOptions()
{
    QFETCH(QByteArray, line);

    // Each row runs the tool again, so a missing line fails only its own row.
    const ToolRun run = runTool(vobtrim, {QStringLiteral("--help")}, m_folder.path());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    // split and contains compare whole lines, so a row also fails when its text is only part of a
    // longer line or wraps differently; QVERIFY2 prints the missing line as the failure message.
    QVERIFY2(run.standardOutput.split('\n').contains(line), line.constData());
}

void HelpVersionTest::gopscanHelpListsContainersAndKeyframes_data()
{
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("transport stream endings")
        << QByteArray("  .ts .m2ts .mts     MPEG transport stream (188/192/204-byte packets)");
    QTest::newRow("program stream endings")
        << QByteArray("  .mpg .mpeg .vob .m2p  MPEG program stream");
    QTest::newRow("keyframes")
        << QByteArray("  keyframes   the key frames (time, frame, offset, kind) on standard output");
}

// The container endings and the key-frame word stand in the help text, as the man page lists them.
void HelpVersionTest::gopscanHelpListsContainersAndKeyframes()
{
    QFETCH(QByteArray, line);

    // Same check as for vobtrim: each expected line must appear as a complete line of gopscan's
    // help.
    const ToolRun run = runTool(gopscan, {QStringLiteral("--help")}, m_folder.path());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.standardOutput.split('\n').contains(line), line.constData());
}

void HelpVersionTest::unchanged_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("standardError");
    QTest::addColumn<int>("exitCode");

    // The capital V and lower-case "usage" differ from the help text's first line, which lets
    // these rows tell a plain call's complaint apart from the help.
    const QByteArray usage = "usage: Vobtrim \"Path to the .idx file\" \"cutlist\" \"output folder\"\n";
    // An exit status of -1 reads as 255 on POSIX systems; any word after --help turns the call
    // back into a plain one.
    QTest::newRow("vobtrim --help extra")
        << vobtrim << QStringList{QStringLiteral("--help"), QStringLiteral("extra")} << usage << 255;
    QTest::newRow("vobtrim --HELP") << vobtrim << QStringList{QStringLiteral("--HELP")} << usage << 255;
    QTest::newRow("vobtrim -h") << vobtrim << QStringList{QStringLiteral("-h")} << usage << 255;
    QTest::newRow("vobtrim --version=1")
        << vobtrim << QStringList{QStringLiteral("--version=1")} << usage << 255;
    QTest::newRow("vobtrim --help with a blank")
        << vobtrim << QStringList{QStringLiteral("--help ")} << usage << 255;
    // With three arguments, --version is taken as the index path and the empty third word as the
    // folder; the ending check fails first and prints the path joined to its message with no
    // blank.
    QTest::newRow("vobtrim --version in a full command line")
        << vobtrim << QStringList{QStringLiteral("--version"), QStringLiteral("00:00:01:000-00:00:02:000"), QString()}
        << QByteArray("--versionisn't a .idx file!\n") << 255;

    // gopscan takes the unknown word as its input and exits with 1; its standard error ends
    // without a line end.
    QTest::newRow("gopscan --HELP")
        << gopscan << QStringList{QStringLiteral("--HELP")}
        << QByteArray("Unsupported input: --HELP\nframecount: 0") << 1;
    // "list" after --help is read as an option word, so listing is announced before the input is
    // refused.
    QTest::newRow("gopscan --help list")
        << gopscan << QStringList{QStringLiteral("--help"), QStringLiteral("list")}
        << QByteArray("listing elements enabled\nUnsupported input: --help\nframecount: 0") << 1;
    QTest::newRow("gopscan --version --help")
        << gopscan << QStringList{QStringLiteral("--version"), QStringLiteral("--help")}
        << QByteArray("Unsupported input: --version\nframecount: 0") << 1;
    QTest::newRow("gopscan input --version")
        << gopscan << QStringList{QStringLiteral("missing.264"), QStringLiteral("--version")}
        << QByteArray("analysing h.264 frame count of: missing.264\n"
                      "Couldn't open missing.264 for frame parsing.\nframecount: 0")
        << 1;
    // With three option words the run exits with 255 and prints only "framecount: 0" with a line
    // end, unlike the exit-1 rows.
    QTest::newRow("gopscan --help and three option words")
        << gopscan
        << QStringList{QStringLiteral("--help"), QStringLiteral("list"), QStringLiteral("list"),
                       QStringLiteral("list")}
        << QByteArray("framecount: 0\n") << 255;
}

// Only the one word alone is answered; everything else prints what it always printed, on
// standard error, and nothing on standard output.
void HelpVersionTest::unchanged()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, standardError);
    QFETCH(int, exitCode);

    // All three results are compared exactly, so even one extra byte on either stream fails the
    // row.
    const ToolRun run = runTool(program, arguments, m_folder.path());
    QVERIFY(run.finished);
    QCOMPARE(run.standardError, standardError);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.standardOutput, QByteArray());
}

void HelpVersionTest::unwritableOutputFailsTheRun_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("word");

    QTest::newRow("vobtrim --version") << vobtrim << QStringLiteral("--version");
    QTest::newRow("gopscan --help") << gopscan << QStringLiteral("--help");
}

// A standard output that takes no bytes (a full disk) must not pass for a printed text.
void HelpVersionTest::unwritableOutputFailsTheRun()
{
    QFETCH(QString, program);
    QFETCH(QString, word);
    // /dev/full opens like any file, but on Linux every write to it fails with "no space left";
    // systems without it skip this test.
    const QString full = QStringLiteral("/dev/full");
    if (!QFile::exists(full))
        QSKIP("no /dev/full here");

    QProcess process;
    // Only standard output is redirected, so standard error stays readable through the process
    // below.
    process.setStandardOutputFile(full);
    process.start(program, {word});
    // waitForFinished uses Qt's default 30-second limit and returns false if the tool is still
    // running.
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // Exit code 1 and the message require the tool to notice the failed write rather than report
    // success after printing.
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(process.readAllStandardError(), QByteArray("Couldn't write to standard output.\n"));
}

QTEST_GUILESS_MAIN(HelpVersionTest)
#include "tst_helpversion.moc"
