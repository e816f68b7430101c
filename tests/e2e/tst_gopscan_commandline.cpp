// Gopscan's command line: argument counts, options, extensions, inputs that cannot be counted,
// and the exit codes.
#include "runtool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Expected standard error, where "..." stands for any number of lines.
using LinePattern = QList<QByteArray>;

// Matches standard error lines against a pattern. Without "..." this is plain equality. Otherwise
// the head and tail are fixed, and each piece between gaps is found at its first place after the
// previous one. Example: pattern {A, "...", B, "...", C} against {A, X, B, Y, C} gives head {A}
// and tail {C}, then B is sought from index 1 and found at 2.
bool matches(const QList<QByteArray> &lines, const LinePattern &pattern)
{
    const QByteArray gap = "...";
    if (!pattern.contains(gap))
        return lines == pattern;
    // The lines before the first gap open the output, those after the last close it, and the
    // pieces between gaps follow in order.
    const int firstGap = pattern.indexOf(gap);
    const int lastGap = pattern.lastIndexOf(gap);
    const LinePattern head = pattern.mid(0, firstGap);
    const LinePattern tail = pattern.mid(lastGap + 1);
    // The size check keeps head and tail from overlapping: one line {A} fails the pattern {A,
    // "...", A} because 1 < 2.
    if (lines.size() < head.size() + tail.size() || lines.mid(0, head.size()) != head
        || lines.mid(lines.size() - tail.size()) != tail)
        return false;
    int next = head.size();
    const int stop = lines.size() - tail.size();
    LinePattern piece;
    // The loop runs up to and including lastGap, so the piece before the last gap is also
    // searched. With a single gap it sees only that gap with an empty piece, which always matches.
    for (int i = firstGap + 1; i <= lastGap; ++i) {
        if (pattern.at(i) != gap) {
            piece << pattern.at(i);
            continue;
        }
        // Searches only before stop, so a piece can't be satisfied by lines already claimed by the
        // tail.
        while (next + piece.size() <= stop && lines.mid(next, piece.size()) != piece)
            ++next;
        if (next + piece.size() > stop)
            return false;
        // Moves past the matched piece so the next piece must come after it, which keeps the order
        // of the pattern.
        next += piece.size();
        piece.clear();
    }
    return true;
}

// The file made in initTestCase is one byte longer than this, so the scan must give up once its
// buffer reaches the cap.
constexpr qint64 h264BufferCap = 41943040;

} // namespace

// Every row runs gopscan in one temporary folder, filled once in initTestCase, so relative input
// names resolve to the copies there.
class GopscanCommandLineTest : public QObject
{
    Q_OBJECT

private:
    // Removed with its contents when the test object is destroyed.
    QTemporaryDir m_folder;

    void copySample(const QString &sample, const QString &name)
    {
        QVERIFY(QFile::copy(QStringLiteral(SAMPLES_DIR "/video/") + sample,
                            m_folder.filePath(name)));
    }

private slots:
    // Inputs under the names the rows use, in a folder the runs start in.
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        // The same sample is copied under differently cased or spelled extensions, so each row
        // checks how the extension picks the format.
        copySample(QStringLiteral("h264-ipb.264"), QStringLiteral("ipb.264"));
        copySample(QStringLiteral("h264-ipb.264"), QStringLiteral("upper.H264"));
        copySample(QStringLiteral("h264-slices.264"), QStringLiteral("upper.AVC"));
        copySample(QStringLiteral("vc1-synthetic.vc1"), QStringLiteral("mixed.Vc-1"));
        copySample(QStringLiteral("vc1-synthetic.vc1"), QStringLiteral("plain.vc1"));
        copySample(QStringLiteral("mpeg4-nob.m4v"), QStringLiteral("upper.M4V"));
        copySample(QStringLiteral("mpeg2-progressive.m2v"), QStringLiteral("upper.M2V"));
        copySample(QStringLiteral("hevc-intra.265"), QStringLiteral("upper.H265"));
        copySample(QStringLiteral("hevc-open-gop.265"), QStringLiteral("mixed.Hevc"));
        // An H.264 stream under .mp4 and under no extension gives the rows for unsupported inputs.
        copySample(QStringLiteral("h264-ipb.264"), QStringLiteral("h264.mp4"));
        copySample(QStringLiteral("h264-ipb.264"), QStringLiteral("noextension"));
        // Opening for writing creates the empty file, and the temporary QFile closes it at the end
        // of the statement.
        QVERIFY(QFile(m_folder.filePath(QStringLiteral("empty.264"))).open(QIODevice::WriteOnly));
        QVERIFY(QFile(m_folder.filePath(QStringLiteral("empty.265"))).open(QIODevice::WriteOnly));
        // Folders named like inputs exercise the "Couldn't open" path for a name with a known
        // extension.
        QVERIFY(QDir(m_folder.path()).mkdir(QStringLiteral("dir.264")));
        QVERIFY(QDir(m_folder.path()).mkdir(QStringLiteral("dir.m2v")));
        QVERIFY(QDir(m_folder.path()).mkdir(QStringLiteral("dir.m4v")));
        // Over the H.264 buffer cap without any start code; sparse, so it takes no disk space.
        QFile overCap(m_folder.filePath(QStringLiteral("overcap.264")));
        // Open and resize share one QVERIFY, so the resize runs only on an opened file. Its zero
        // bytes contain no 01 and so no start code.
        QVERIFY(overCap.open(QIODevice::WriteOnly) && overCap.resize(h264BufferCap + 1));
    }

    void runs_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<LinePattern>("expected");
        // Whether the last byte of standard error is a line end. Only the two rows that end with
        // exit code 255 expect one.
        QTest::addColumn<bool>("endsWithLineEnd");
        QTest::addColumn<int>("exitCode");

        const QString ipb = QStringLiteral("ipb.264");
        const QString list = QStringLiteral("list");
        const QString noprogress = QStringLiteral("noprogress");
        const QByteArray ipbAnnounce = "analysing h.264 frame count of: ipb.264";

        // With too few or too many arguments the tool prints only "framecount: 0" and exits with
        // 255.
        QTest::newRow("no arguments") << QStringList() << LinePattern({"framecount: 0"}) << true
                                      << 255;
        QTest::newRow("three option words")
            << QStringList({ipb, list, noprogress, list}) << LinePattern({"framecount: 0"}) << true
            << 255;
        // The progress line is printed unless noprogress is given, and "..." stands for the tally
        // lines after "counted:".
        QTest::newRow("input only")
            << QStringList({ipb})
            << LinePattern({ipbAnnounce, "Frame count analyse at 1 of 0.0452781", "", "counted:",
                            "...", "max gop size: 25", "", "framecount: 96"})
            << false << 0;
        // The option lines appear in the order the words are given. With list the picture listing
        // comes before the tally, and "..." skips the pictures between the first and the last.
        QTest::newRow("noprogress before list")
            << QStringList({ipb, noprogress, list})
            << LinePattern({"disabling progress indication", "listing elements enabled",
                            ipbAnnounce, "0 : IDR (0x65)", "...", "96 : P (0x41)", "",
                            "counted:", "...", "framecount: 96"})
            << false << 0;
        // A repeated word prints its line again and otherwise changes nothing.
        QTest::newRow("the same word twice")
            << QStringList({ipb, noprogress, noprogress})
            << LinePattern({"disabling progress indication", "disabling progress indication",
                            ipbAnnounce, "", "counted:", "...", "framecount: 96"})
            << false << 0;
        // Because "LIST" is not "list", no listing is printed and progress still shows; "fast"
        // produces no line at all.
        QTest::newRow("options are case-sensitive, other words ignored")
            << QStringList({ipb, QStringLiteral("LIST"), QStringLiteral("fast")})
            << LinePattern({ipbAnnounce, "Frame count analyse at 1 of 0.0452781", "", "counted:",
                            "...", "framecount: 96"})
            << false << 0;
        QTest::newRow(".H264") << QStringList({QStringLiteral("upper.H264"), noprogress})
                               << LinePattern({"disabling progress indication",
                                               "analysing h.264 frame count of: upper.H264", "...",
                                               "framecount: 96"})
                               << false << 0;
        QTest::newRow(".AVC") << QStringList({QStringLiteral("upper.AVC"), noprogress})
                              << LinePattern({"disabling progress indication",
                                              "analysing h.264 frame count of: upper.AVC", "...",
                                              "framecount: 59"})
                              << false << 0;
        QTest::newRow(".vc1") << QStringList({QStringLiteral("plain.vc1")})
                              << LinePattern({"analysing vc-1 frame count of: plain.vc1",
                                              "Frame count analyse at 1 of 0.00763321",
                                              "framecount: 25"})
                              << false << 0;
        QTest::newRow(".Vc-1") << QStringList({QStringLiteral("mixed.Vc-1"), noprogress})
                               << LinePattern({"disabling progress indication",
                                               "analysing vc-1 frame count of: mixed.Vc-1",
                                               "framecount: 25"})
                               << false << 0;
        QTest::newRow(".M4V") << QStringList({QStringLiteral("upper.M4V"), noprogress})
                              << LinePattern({"disabling progress indication",
                                              "analysing mpeg-4 part 2 frame count of: upper.M4V",
                                              "framecount: 60"})
                              << false << 0;
        QTest::newRow(".M2V") << QStringList({QStringLiteral("upper.M2V"), noprogress})
                              << LinePattern({"disabling progress indication",
                                              "analysing mpeg-2 frame count of: upper.M2V",
                                              "framecount: 75"})
                              << false << 0;
        // For H.265, list also adds a "parameter sets:" tally after the counted pictures.
        QTest::newRow(".H265 with list")
            << QStringList({QStringLiteral("upper.H265"), list, noprogress})
            << LinePattern({"listing elements enabled", "disabling progress indication",
                            "analysing h.265 frame count of: upper.H265", "0 : IDR_N_LP (0x28)",
                            "...", "11 : IDR_N_LP (0x28)", "", "counted:",
                            "IDR_N_LP (0x28) 12 times.", "", "parameter sets:",
                            "VPS (0x40) 12 times.", "SPS (0x42) 12 times.",
                            "PPS (0x44) 12 times.", "", "max gop size: 1", "", "framecount: 12"})
            << false << 0;
        QTest::newRow(".Hevc")
            << QStringList({QStringLiteral("mixed.Hevc")})
            << LinePattern({"analysing h.265 frame count of: mixed.Hevc",
                            "Frame count analyse at 1 of 0.0234509", "", "counted:", "...",
                            "max gop size: 24", "", "framecount: 60"})
            << false << 0;
        // Even with the word list given, an unsupported input ends with exit code 1 and no
        // announce line.
        QTest::newRow("unsupported extension")
            << QStringList({QStringLiteral("h264.mp4"), list})
            << LinePattern({"listing elements enabled", "Unsupported input: h264.mp4",
                            "framecount: 0"})
            << false << 1;
        QTest::newRow("no extension")
            << QStringList({QStringLiteral("noextension")})
            << LinePattern({"Unsupported input: noextension", "framecount: 0"}) << false << 1;
        // An empty input still exits with 0, and the two rows differ only in the count: -1 for
        // H.264 and 0 for H.265.
        QTest::newRow("empty H.264 input counts -1")
            << QStringList({QStringLiteral("empty.264")})
            << LinePattern({"analysing h.264 frame count of: empty.264", "", "max gop size: 0", "",
                            "framecount: -1"})
            << false << 0;
        QTest::newRow("empty H.265 input counts 0")
            << QStringList({QStringLiteral("empty.265"), list})
            << LinePattern({"listing elements enabled", "analysing h.265 frame count of: empty.265",
                            "", "max gop size: 0", "", "framecount: 0"})
            << false << 0;
        QTest::newRow("missing H.265 input")
            << QStringList({QStringLiteral("missing.h265")})
            << LinePattern({"analysing h.265 frame count of: missing.h265",
                            "Couldn't open missing.h265 for frame parsing.", "framecount: 0"})
            << false << 1;
        QTest::newRow("missing H.264 input")
            << QStringList({QStringLiteral("missing.264")})
            << LinePattern({"analysing h.264 frame count of: missing.264",
                            "Couldn't open missing.264 for frame parsing.", "framecount: 0"})
            << false << 1;
        QTest::newRow("missing MPEG-2 input")
            << QStringList({QStringLiteral("missing.m2v")})
            << LinePattern({"analysing mpeg-2 frame count of: missing.m2v",
                            "Couldn't open missing.m2v for frame parsing.", "framecount: 0"})
            << false << 1;
        // The VC-1 and MPEG-4 rows expect "for frame parsing:" before the name, while the others
        // put the name first.
        QTest::newRow("missing VC-1 input")
            << QStringList({QStringLiteral("missing.vc-1")})
            << LinePattern({"analysing vc-1 frame count of: missing.vc-1",
                            "Couldn't open for frame parsing: missing.vc-1", "framecount: 0"})
            << false << 1;
        QTest::newRow("folder as H.264 input")
            << QStringList({QStringLiteral("dir.264"), list})
            << LinePattern({"listing elements enabled", "analysing h.264 frame count of: dir.264",
                            "Couldn't open dir.264 for frame parsing.", "framecount: 0"})
            << false << 1;
        QTest::newRow("folder as MPEG-2 input")
            << QStringList({QStringLiteral("dir.m2v")})
            << LinePattern({"analysing mpeg-2 frame count of: dir.m2v",
                            "Couldn't open dir.m2v for frame parsing.", "framecount: 0"})
            << false << 1;
        QTest::newRow("folder as MPEG-4 input")
            << QStringList({QStringLiteral("dir.m4v")})
            << LinePattern({"analysing mpeg-4 part 2 frame count of: dir.m4v",
                            "Couldn't open for frame parsing: dir.m4v", "framecount: 0"})
            << false << 1;
        // Relies on overcap.264 from initTestCase. The run exits with 1 because no frame was
        // found.
        QTest::newRow("over the buffer cap")
            << QStringList({QStringLiteral("overcap.264"), noprogress})
            << LinePattern({"disabling progress indication",
                            "analysing h.264 frame count of: overcap.264",
                            "Read 20MB and found no frame!", "framecount: 0"})
            << false << 1;
    }
    void runs()
    {
        QFETCH(QStringList, arguments);
        QFETCH(LinePattern, expected);
        QFETCH(bool, endsWithLineEnd);
        QFETCH(int, exitCode);
        // Runs in m_folder, so every relative input name refers to the copies made in
        // initTestCase.
        const ToolRun run = runTool(QStringLiteral(GOPSCAN_BIN), arguments, m_folder.path());
        QVERIFY(run.finished);
        // QCOMPARE runs only when the pattern fails, so that the failure report shows the actual
        // lines beside the expected ones.
        if (!matches(run.errorLines(), expected))
            QCOMPARE(run.errorLines(), expected);
        QCOMPARE(run.standardError.endsWith('\n'), endsWithLineEnd);
        QCOMPARE(run.exitCode, exitCode);
        // Every row writes only to standard error, and standard output stays empty.
        QVERIFY(run.standardOutput.isEmpty());
    }
};

QTEST_GUILESS_MAIN(GopscanCommandLineTest)
#include "tst_gopscan_commandline.moc"
