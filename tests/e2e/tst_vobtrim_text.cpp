// Cuts of SRT, ASS/SSA and WebVTT tracks: console lines, exit code, every output byte
// against the verified files under expected/vobtrim/text/ or written out by hand, and every
// kept cue read back by ffprobe (and for WebVTT by the format's own parsing algorithm) at the
// time a plain model of the cut gives it, with the same text.
#include "textprobe.h"
#include "vobtrimrun.h"
#include "webvttreading.h"

using namespace vobtrim;

namespace {

// Three ranges in order; on the film samples this keeps 12 of 20 cues.
const QString ascending = QStringLiteral("00:00:10:100-00:00:38:000,00:01:04:040-00:02:30:000,00:03:02:000-00:03:20:000");
// The later range comes first, so its cues are written before those of the first 20 s; 11 of 20 on
// the film samples.
const QString reordering = QStringLiteral("00:02:30:000-00:03:40:000,00:00:00:000-00:00:20:000");
// Two ranges that share 30 s to 60 s; 10 of 20 on the film samples.
const QString overlapping = QStringLiteral("00:00:05:000-00:01:00:000,00:00:30:000-00:01:30:000");
// 6.2-9.8 s and 107-110 s run past their range's end; 8.005 s ends half a centisecond in.
const QString halves = QStringLiteral("00:00:05:000-00:00:08:005,00:01:46:000-00:01:48:500");
// No cue of the film samples lies here, so they keep 0 of 20.
const QString nothing = QStringLiteral("00:00:20:000-00:00:27:000");
// Shared by notes.vtt and its UTF-16 copy, which both keep 3 of 4.
const QString notesCut = QStringLiteral("00:00:09:000-00:00:14:000,00:00:00:000-00:00:03:000");

QByteArray textSample(const QString &name)
{
    return bytesOf(QStringLiteral(SAMPLES_DIR "/text/") + name);
}

// Puts _cut before the last dot: film.vtt becomes film_cut.vtt and A.SRT becomes A_cut.SRT.
QString cutName(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return name.left(dot) + QStringLiteral("_cut") + name.mid(dot);
}

// Writes the FE FF mark, then each UTF-16 code unit high byte first, so W (0x0057) becomes 00 57;
// characters beyond U+FFFF are already two surrogates in QString and are written one unit at a
// time.
QByteArray utf16BigEndianWithMark(const QByteArray &utf8)
{
    const QString text = QString::fromUtf8(utf8);
    QByteArray bytes("\xfe\xff", 2);
    for (const QChar c : text)
        bytes += char(c.unicode() >> 8) + QByteArray(1, char(c.unicode() & 0xff));
    return bytes;
}

// ffprobe (Debian 12's) reads no cue at all from a WebVTT file whose first block after the
// header is STYLE, REGION or NOTE; the copy it reads goes without those blocks.
QByteArray withoutBlocksBeforeFirstCue(const QByteArray &vtt)
{
    QByteArray joined = vtt;
    // The header ends at the first LF LF; only LF pairs are searched, so the bytes must already
    // have LF line ends, as the probe copies do.
    const int headerEnd = joined.indexOf("\n\n");
    int cueBegin = headerEnd + 2;
    while (cueBegin < joined.size()) {
        const int blockEnd = joined.indexOf("\n\n", cueBegin);
        const QByteArray block = joined.mid(cueBegin, blockEnd < 0 ? -1 : blockEnd - cueBegin);
        // The first block holding --> is taken as the first cue, and the last block is kept even
        // without one so the loop ends; WEBVTT LF LF NOTE a LF LF followed by a timing block keeps
        // WEBVTT LF LF and everything from the timing block on.
        if (block.contains("-->") || blockEnd < 0)
            break;
        cueBegin = blockEnd + 2;
    }
    return joined.left(headerEnd + 2) + joined.mid(cueBegin);
}

// Runs Vobtrim on name in folder into out/ and checks that it keeps counts ("k of n") and
// creates the output; the output's bytes.
QByteArray acceptedCut(WorkFolder &folder, const QString &name, const QString &cutList, const QString &counts)
{
    // The output lands in out/ under cutName, e.g. out/film_cut.srt.
    const ToolRun run = folder.run({name, cutList, QStringLiteral("out")});
    const QString output = QStringLiteral("out/") + cutName(name);
    // QVERIFY and QCOMPARE return from the function they sit in when they fail, so they need a
    // void one; the lambda gives them that, the bytes are read either way, and callers learn of a
    // failure from QTest::currentTestFailed().
    [&] {
        QVERIFY(run.finished);
        QCOMPARE(linesOf(run), (QStringList{QStringLiteral("Loading content of %1.").arg(name),
                                            QStringLiteral("Target output file name %1.").arg(output),
                                            QStringLiteral("Keeping %1 subtitles.").arg(counts),
                                            QStringLiteral("Created %1.").arg(output)}));
        QCOMPARE(run.exitCode, 0);
    }();
    return bytesOf(folder.path(output));
}

// ffprobe and, for WebVTT, the format's parsing algorithm read every kept cue of written at
// the time the model of the cut of input gives it, with the same text (and the same
// identifier and settings). Debian 12's ffprobe reads no CR-only WebVTT or ASS, starts WebVTT
// blocks only after empty lines, and reads no cue at all from a WebVTT file whose first block
// after the header is STYLE, REGION or NOTE: it reads copies with LF line ends, and for
// WebVTT with empty lines where the algorithm starts blocks without them and without the
// blocks before the first cue. probeFormat, when given, is ffprobe's demuxer.
void checkReadBack(WorkFolder &folder, const QString &name, const QByteArray &input, const QByteArray &written,
                   const QString &cutList, const QString &probeFormat = QString())
{
    const bool vtt = name.endsWith(QLatin1String(".vtt"));
    const bool ass = name.endsWith(QLatin1String(".ass")) || name.endsWith(QLatin1String(".ssa"));
    const QString ending = name.mid(name.lastIndexOf(QLatin1Char('.')));
    // SRT goes to ffprobe unchanged, ASS gets LF line ends, and WebVTT also gets empty lines
    // before each block the algorithm starts and loses the blocks before its first cue.
    const auto probeCopy = [vtt, ass](const QByteArray &bytes) {
        return vtt ? withoutBlocksBeforeFirstCue(withEmptyLinesBeforeBlocks(bytes)) : ass ? withLineFeeds(bytes) : bytes;
    };
    folder.write(QStringLiteral("probe/in") + ending, probeCopy(input));
    folder.write(QStringLiteral("probe/out") + ending, probeCopy(written));
    bool ok = false;
    const QVector<ProbedCue> before = probedCues(folder.path(QStringLiteral("probe/in") + ending), ok, probeFormat);
    // An input from which ffprobe reads no cue would leave nothing to compare, so the check fails
    // here.
    QVERIFY2(ok && !before.isEmpty(), "ffprobe reads no cue from the input");
    // The model cut works on what ffprobe read from the input, not on the tool's output; ASS
    // passes 10 where the others pass 1, in line with ASS times being written in hundredths of a
    // second.
    const QVector<ProbedCue> model = modelCut(before, cutList, ass ? 10 : 1);
    // ffprobe reads no stream at all from an empty SRT.
    if (model.isEmpty() && name.endsWith(QLatin1String(".srt")))
        return;
    const QVector<ProbedCue> after = probedCues(folder.path(QStringLiteral("probe/out") + ending), ok, probeFormat);
    QVERIFY(ok);
    QCOMPARE(describe(after), describe(model));
    if (!vtt)
        return;
    // The format's own algorithm reads the original bytes, not the probe copies, and must find as
    // many cues as ffprobe did before its own model cut is checked against what it reads from the
    // output.
    const QVector<StandardCue> standardBefore = standardCues(input, ok);
    QVERIFY(ok);
    QCOMPARE(standardBefore.size(), before.size());
    const QVector<StandardCue> standardAfter = standardCues(written, ok);
    QVERIFY(ok);
    QCOMPARE(describe(asProbed(standardAfter)), describe(modelCut(asProbed(standardBefore), cutList, 1)));
}

} // namespace

// Each slot works in its own WorkFolder; the slots without _data are single cases of encoding,
// size and write failure.
class VobtrimTextTest : public QObject
{
    Q_OBJECT

private slots:
    void cuts_data();
    void cuts();
    void utf16WebVttIsCutAsItsUtf8();
    void filesPlayersReadAreCut_data();
    void filesPlayersReadAreCut();
    void refusals_data();
    void refusals();
    void longLineIsShownByItsFirst80Characters();
    void tooLargeTrackIsRefusedUnread();
    void outputThatCantBeWrittenLeavesNothing();
};

// Five cut lists across film.srt, film.ass and film.vtt make 15 rows, then single samples with
// their own lists; rows with probed false skip checkReadBack.
void VobtrimTextTest::cuts_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("cutList");
    QTest::addColumn<QString>("expected"); // folder under expected/vobtrim/text/
    QTest::addColumn<QString>("counts");   // kept of total
    QTest::addColumn<bool>("probed");      // ffprobe reads input and output

    // lists and counts pair by index: halves goes with 2 of 20, so the row film.vtt halves is
    // compared against text/halves/film_cut.vtt.
    const QVector<QPair<const char *, QString>> lists{{"ascending", ascending}, {"reordering", reordering},
                                                      {"overlapping", overlapping}, {"halves", halves},
                                                      {"keeps-nothing", nothing}};
    const QStringList counts{QStringLiteral("12 of 20"), QStringLiteral("11 of 20"), QStringLiteral("10 of 20"),
                             QStringLiteral("2 of 20"), QStringLiteral("0 of 20")};
    for (const char *ending : {"srt", "ass", "vtt"}) {
        for (int i = 0; i < lists.size(); ++i) {
            QTest::addRow("film.%s %s", ending, lists.at(i).first)
                << QStringLiteral("film.") + QLatin1String(ending) << lists.at(i).second
                << QString::fromLatin1(lists.at(i).first) << counts.at(i) << true;
        }
    }
    // Out of order, CR LF, a mark, position text, a block without number or last line end.
    QTest::newRow("crlf-bom.srt reordering") << QStringLiteral("crlf-bom.srt")
                                             << QStringLiteral("00:00:08:000-00:00:20:000,00:00:00:000-00:00:05:000")
                                             << QStringLiteral("reordering") << QStringLiteral("4 of 4") << true;
    QTest::newRow("crlf-bom.srt keeps nothing") << QStringLiteral("crlf-bom.srt") << nothing
                                                << QStringLiteral("keeps-nothing") << QStringLiteral("0 of 4") << false;
    QTest::newRow("utf16le.srt") << QStringLiteral("utf16le.srt") << QStringLiteral("00:00:02:000-00:00:10:000")
                                 << QStringLiteral("utf16") << QStringLiteral("2 of 3") << true;
    QTest::newRow("latin1.srt") << QStringLiteral("latin1.srt") << QStringLiteral("00:00:00:000-00:00:04:500")
                                << QStringLiteral("legacy") << QStringLiteral("2 of 2") << false;
    QTest::newRow("styles.ass") << QStringLiteral("styles.ass")
                                << QStringLiteral("00:00:06:000-00:00:11:000,00:00:00:500-00:00:03:000")
                                << QStringLiteral("reordering") << QStringLiteral("4 of 5") << true;
    QTest::newRow("legacy.ssa") << QStringLiteral("legacy.ssa") << QStringLiteral("00:00:02:500-00:00:06:500")
                                << QStringLiteral("ascending") << QStringLiteral("2 of 3") << true;
    QTest::newRow("notes.vtt") << QStringLiteral("notes.vtt") << notesCut << QStringLiteral("reordering")
                               << QStringLiteral("3 of 4") << true;
    QTest::newRow("notes.vtt keeps nothing") << QStringLiteral("notes.vtt") << nothing
                                             << QStringLiteral("keeps-nothing") << QStringLiteral("0 of 4") << false;
}

void VobtrimTextTest::cuts()
{
    QFETCH(QString, sample);
    QFETCH(QString, cutList);
    QFETCH(QString, expected);
    QFETCH(QString, counts);
    QFETCH(bool, probed);
    WorkFolder folder;
    const QByteArray input = textSample(sample);
    // Guards against a missing or empty sample before anything is cut.
    QVERIFY(!input.isEmpty());
    folder.write(sample, input);
    // A longer output of an earlier run is replaced whole.
    folder.write(QStringLiteral("out/") + cutName(sample), QByteArray(100000, 'x'));
    const QByteArray written = acceptedCut(folder, sample, cutList, counts);
    // acceptedCut can't stop this slot itself, so a failed run ends the slot here, before the
    // output is compared.
    if (QTest::currentTestFailed())
        return;
    // The verified output sits in the list's folder under the cut name, e.g.
    // text/ascending/film_cut.ass.
    QCOMPARE(written, expectedBytes(QStringLiteral("text/") + expected, cutName(sample)));
    QCOMPARE(folder.snapshot().size(), 3); // the input, out/, the output
    if (probed)
        checkReadBack(folder, sample, input, written, cutList);
}

void VobtrimTextTest::utf16WebVttIsCutAsItsUtf8()
{
    WorkFolder folder;
    folder.write(QStringLiteral("utf16be-crlf.vtt"), textSample(QStringLiteral("utf16be-crlf.vtt")));
    const ToolRun run = folder.run({QStringLiteral("utf16be-crlf.vtt"), notesCut, QStringLiteral("out")});
    QCOMPARE(run.exitCode, 0);
    // value(2) is the counts line, and gives an empty string instead of failing when fewer lines
    // came.
    QCOMPARE(linesOf(run).value(2), QStringLiteral("Keeping 3 of 4 subtitles."));
    // The same text as the UTF-8 sample's cut, with CR LF, in UTF-16 big-endian with its mark.
    QByteArray utf8 = expectedBytes(QStringLiteral("text/reordering"), QStringLiteral("notes_cut.vtt"));
    QCOMPARE(bytesOf(folder.path(QStringLiteral("out/utf16be-crlf_cut.vtt"))),
             utf16BigEndianWithMark(utf8.replace("\n", "\r\n")));
}

// Hand-written inputs in forms players accept, each with its full expected output and a read-back
// check.
void VobtrimTextTest::filesPlayersReadAreCut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("cutList");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("probeFormat"); // ffprobe's demuxer, when it can't guess it

    // Cues from 3 s to 10 s come first, then those before 3 s start 7 s into the output.
    const QString swap = QStringLiteral("00:00:03:000-00:00:10:000,00:00:00:000-00:00:03:000");
    // Ranges 0-10 s, 5:00-5:10 and 1:00-1:05 start at 0, 10 and 20 s of the output. A fraction of
    // one or two digits counts milliseconds: ,77 is 77 ms, so 5:01.077 moves to 11.077 and ,5 ends
    // it at 12.005, while 1:00.025 moves to 20.025. The cue at 3 s doesn't move and keeps its
    // timing line as written, and cues are renumbered in output order.
    QTest::newRow("SRT fractions of one or two digits, one-digit minutes and seconds")
        << QStringLiteral("a.srt")
        << QByteArray("1\n00:05:01,77 --> 00:05:02,5\nx\n\n2\n00:0:3,000 --> 0:0:4,1\ny\n\n3\n0:1:0,25 --> 0:1:1,250\nz\n")
        << QStringLiteral("00:00:00:000-00:00:10:000,00:05:00:000-00:05:10:000,00:01:00:000-00:01:05:000")
        << QStringLiteral("3 of 3")
        << QByteArray("1\n00:0:3,000 --> 0:0:4,1\ny\n\n2\n00:00:11,077 --> 00:00:12,005\nx\n\n"
                      "3\n00:00:20,025 --> 00:00:21,250\nz\n")
        << QString();
    // The -> line is no timing line, so everything from one to bad is text of cue 1, blank lines
    // included, and only 2 cues exist; cutting 5-10 s first puts three at 0 s and one at 6 s.
    QTest::newRow("SRT blank lines inside a cue's text")
        << QStringLiteral("a.srt")
        << QByteArray("1\n00:00:01,000 --> 00:00:02,000\none\n\ntwo\n\n\n2\n00:00:03,000 -> 00:00:04,000\nbad\n\n"
                      "3\n00:00:05,000 --> 00:00:06,000\nthree\n")
        << QStringLiteral("00:00:05:000-00:00:10:000,00:00:00:000-00:00:05:000") << QStringLiteral("2 of 2")
        << QByteArray("1\n00:00:00,000 --> 00:00:01,000\nthree\n\n"
                      "2\n00:00:06,000 --> 00:00:07,000\none\n\ntwo\n\n\n2\n00:00:03,000 -> 00:00:04,000\nbad\n")
        << QString();
    // two moves to 0 s and one, at 1 s, to 7 + 1 = 8 s; lone CRs stay the output's line ends.
    QTest::newRow("SRT lone CRs")
        << QStringLiteral("a.srt")
        << QByteArray("1\r00:00:01,000 --> 00:00:02,000\rone\r\r2\r00:00:03,000 --> 00:00:04,000\rtwo\r") << swap
        << QStringLiteral("2 of 2")
        << QByteArray("1\r00:00:00,000 --> 00:00:01,000\rtwo\r\r2\r00:00:08,000 --> 00:00:09,000\rone\r") << QString();
    // some text stands before the second cue's timing line and stays with it; with 0.5-4 s first,
    // the cues at 1 and 3 s move back 0.5 s and the one at 5 s comes 3.5 s in.
    QTest::newRow("SRT a first line that is no number")
        << QStringLiteral("a.srt")
        << QByteArray("1\n00:00:01,000 --> 00:00:02,000\none\n\nsome text\n00:00:03,000 --> 00:00:04,000\ntwo\n\n"
                      "3\n00:00:05,000 --> 00:00:06,000\nthree\n")
        << QStringLiteral("00:00:00:500-00:00:04:000,00:00:05:000-00:00:10:000") << QStringLiteral("3 of 3")
        << QByteArray("1\n00:00:00,500 --> 00:00:01,500\none\n\nsome text\n00:00:02,500 --> 00:00:03,500\ntwo\n\n"
                      "3\n00:00:03,500 --> 00:00:04,500\nthree\n")
        << QString();
    // The same first line at the very top of the file; ffprobe is told the demuxer srt for this
    // row.
    QTest::newRow("SRT a first line that is no number, first in the file")
        << QStringLiteral("a.srt")
        << QByteArray("some text\n00:00:01,000 --> 00:00:02,000\none\n\n2\n00:00:03,000 --> 00:00:04,000\ntwo\n")
        << QStringLiteral("00:00:00:500-00:00:10:000") << QStringLiteral("2 of 2")
        << QByteArray("some text\n00:00:00,500 --> 00:00:01,500\none\n\n2\n00:00:02,500 --> 00:00:03,500\ntwo\n")
        << QStringLiteral("srt");
    // A file kept whole ends as it began, without a final line end.
    QTest::newRow("SRT kept whole, without a last line end")
        << QStringLiteral("a.srt") << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nx\n\n2\n00:00:03,000 --> 00:00:04,000\ny")
        << QStringLiteral("00:00:00:000-00:00:10:000") << QStringLiteral("2 of 2")
        << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nx\n\n2\n00:00:03,000 --> 00:00:04,000\ny") << QString();
    // An ASS head with CR-only line ends, shared by the next row.
    const QByteArray assHead("[Script Info]\rScriptType: v4.00+\r\r[Events]\r"
                             "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r");
    // Only two, at 3 s, is kept; its times move to 0:00:00.00 and 0:00:01.00 and the CRs stay.
    QTest::newRow("ASS lone CRs")
        << QStringLiteral("a.ass")
        << assHead + "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,one\rDialogue: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,two\r"
        << QStringLiteral("00:00:03:000-00:00:10:000") << QStringLiteral("1 of 2")
        << assHead + "Dialogue: 0,0:00:00.00,0:00:01.00,Default,,0,0,0,,two\r" << QString();
    // The identifier id travels with its cue to 8 s, and the missing line end of the last cue
    // stays at the end of the file.
    QTest::newRow("WebVTT lone CRs")
        << QStringLiteral("a.vtt") << QByteArray("WEBVTT\r\rid\r00:01.000 --> 00:02.000\rx\r\r00:03.000 --> 00:04.000\ry")
        << swap << QStringLiteral("2 of 2")
        << QByteArray("WEBVTT\r\r00:00.000 --> 00:01.000\ry\r\rid\r00:08.000 --> 00:09.000\rx") << QString();
    // The timing line under x starts a second cue without an empty line; the output separates the
    // two, moves the time stamp in the cue text from 00:03.500 to 00:00.500 and keeps align:start.
    QTest::newRow("WebVTT a line holding --> in cue text starts the next cue")
        << QStringLiteral("a.vtt")
        << QByteArray("WEBVTT\n\nid\n00:01.000 --> 00:02.000 align:start\nx\n00:03.000 --> 00:04.000\ny <00:03.500>z\n")
        << swap << QStringLiteral("2 of 2")
        << QByteArray("WEBVTT\n\n00:00.000 --> 00:01.000\ny <00:00.500>z\n\nid\n00:08.000 --> 00:09.000 align:start\nx\n")
        << QString();
    // The output puts an empty line after the header line.
    QTest::newRow("WebVTT a timing line right after the WEBVTT line")
        << QStringLiteral("a.vtt") << QByteArray("WEBVTT\n00:01.000 --> 00:02.000\nx\n\n00:03.000 --> 00:04.000\ny\n") << swap
        << QStringLiteral("2 of 2") << QByteArray("WEBVTT\n\n00:00.000 --> 00:01.000\ny\n\n00:08.000 --> 00:09.000\nx\n")
        << QString();
    // Lines of spaces or tabs aren't empty lines: the single-space line stays before x's timing
    // line and the space-tab line stays after x's text.
    QTest::newRow("WebVTT lines of blanks")
        << QStringLiteral("a.vtt")
        << QByteArray("WEBVTT\n\n \n00:01.000 --> 00:02.000\nx\n \t\n\n00:03.000 --> 00:04.000\ny\n") << swap
        << QStringLiteral("2 of 2")
        << QByteArray("WEBVTT\n\n00:00.000 --> 00:01.000\ny\n\n \n00:08.000 --> 00:09.000\nx\n \t\n") << QString();
}

void VobtrimTextTest::filesPlayersReadAreCut()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, input);
    QFETCH(QString, cutList);
    QFETCH(QString, counts);
    QFETCH(QByteArray, output);
    QFETCH(QString, probeFormat);
    WorkFolder folder;
    folder.write(name, input);
    // The trailing slash makes out a folder, created empty for the output.
    folder.write(QStringLiteral("out/"));
    const QByteArray written = acceptedCut(folder, name, cutList, counts);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(written, output);
    checkReadBack(folder, name, input, written, cutList, probeFormat);
}

// Each row is a file the tool must refuse and the line that says why; cue errors name the line
// number and text of the first line of the unreadable block or event.
void VobtrimTextTest::refusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // null: a folder of that name
    QTest::addColumn<QString>("problem");  // the last line

    QTest::newRow("SRT hours past nine digits") << QStringLiteral("a.srt")
                                                << QByteArray("1\r\n9999999999:00:01,000 --> 9999999999:00:02,000\r\nx\r\n")
                                                << QStringLiteral("Subtitle file a.srt has an unreadable cue at line 1: 1");
    // Unlike the -> line in filesPlayersReadAreCut, this one also holds -->, so it is read as a
    // timing line and refused.
    QTest::newRow("SRT arrow where a timing line belongs")
        << QStringLiteral("a.srt") << QByteArray("1\n00:00:01,000 --> 00:00:02,000\none\n\n2\n00:00:03,000 -> 00:00:04,000 -->\n")
        << QStringLiteral("Subtitle file a.srt has an unreadable cue at line 5: 2");
    // Control characters, tab included, appear in the message as \xHH codes in upper case.
    QTest::newRow("control characters shown as their codes")
        << QStringLiteral("a.vtt") << QByteArray("\x1b]0;title\x07\x1b[2J\tWEBVTT\r\n")
        << QStringLiteral("Subtitle file a.vtt has an unreadable cue at line 1: \\x1B]0;title\\x07\\x1B[2J\\x09WEBVTT");
    // Seconds of 60; the upper-case name keeps its case in the messages.
    QTest::newRow("SRT seconds of 60") << QStringLiteral("A.SRT") << QByteArray("00:00:60,000 --> 00:01:02,000\nx\n")
                                       << QStringLiteral("Subtitle file A.SRT has an unreadable cue at line 1: 00:00:60,000 --> 00:01:02,000");
    QTest::newRow("ASS event before its Format line")
        << QStringLiteral("a.ass") << QByteArray("[Events]\nDialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,x\n")
        << QStringLiteral("Subtitle file a.ass has an unreadable cue at line 2: Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,x");
    // Three digits after the dot are refused in an ASS time; the Format line here names its first
    // field Marked.
    QTest::newRow("ASS milliseconds") << QStringLiteral("a.ssa")
                                      << QByteArray("[Events]\r\nFormat: Marked, Start, End, Text\r\nComment: Marked=0,0:00:01.000,0:00:02.00,x\r\n")
                                      << QStringLiteral("Subtitle file a.ssa has an unreadable cue at line 3: Comment: Marked=0,0:00:01.000,0:00:02.00,x");
    QTest::newRow("WebVTT without its header") << QStringLiteral("a.vtt") << QByteArray("WEBVTTX\n\n00:01.000 --> 00:02.000\nx\n")
                                               << QStringLiteral("Subtitle file a.vtt has an unreadable cue at line 1: WEBVTTX");
    // The block is named by its first line, the identifier, not by the timing line that fails.
    QTest::newRow("WebVTT minutes of 60") << QStringLiteral("a.vtt")
                                          << QByteArray("WEBVTT\n\nid\n60:01.000 --> 61:02.000\nx\n")
                                          << QStringLiteral("Subtitle file a.vtt has an unreadable cue at line 3: id");
    // A mark and three bytes, so the UTF-16 data can't be split into 16-bit units.
    QTest::newRow("UTF-16 of odd length") << QStringLiteral("a.srt") << QByteArray("\xff\xfe" "1\0\n", 5)
                                          << QStringLiteral("Couldn't read subtitle file: a.srt");
    // After W, the unit 0xD800 is a high surrogate with nothing after it.
    QTest::newRow("UTF-16 lone surrogate") << QStringLiteral("a.vtt") << QByteArray("\xff\xfeW\0\x00\xd8", 6)
                                           << QStringLiteral("Couldn't read subtitle file: a.vtt");
    // A null QByteArray makes refusals() create a folder of this name.
    QTest::newRow("a folder") << QStringLiteral("a.srt") << QByteArray() << QStringLiteral("Couldn't read subtitle file: a.srt");
}

void VobtrimTextTest::refusals()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    WorkFolder folder;
    // A trailing slash makes the work folder create a folder instead of a file.
    folder.write(bytes.isNull() ? name + QLatin1Char('/') : name, bytes);
    folder.write(QStringLiteral("out/") + cutName(name), "earlier output");
    // The snapshot includes the earlier output, so matching it after the run shows nothing was
    // added, replaced or removed.
    const QStringList before = folder.snapshot();

    const ToolRun run = folder.run({name, QStringLiteral("00:00:00:000-00:00:10:000"), QStringLiteral("out")});
    QVERIFY(run.finished);
    // A folder gets the target any file of its name gets.
    const QStringList lines{QStringLiteral("Loading content of %1.").arg(name),
                            QStringLiteral("Target output file name out/%1.").arg(cutName(name)), problem};
    QCOMPARE(linesOf(run), lines);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(folder.snapshot(), before);
}

void VobtrimTextTest::longLineIsShownByItsFirst80Characters()
{
    WorkFolder folder;
    folder.write(QStringLiteral("nul.srt"), "");
    QFile nul(folder.path(QStringLiteral("nul.srt")));
    // resize fills the file with zero bytes, 64 MiB of them without a line end.
    QVERIFY(nul.resize(qint64(64) << 20)); // the largest track read, one line of NULs
    const ToolRun run = folder.run({QStringLiteral("nul.srt"), QStringLiteral("00:00:00:000-00:00:10:000"), QString()});
    // Only the first 80 characters are shown, each NUL as \x00, then an ellipsis.
    QCOMPARE(linesOf(run).value(2), QStringLiteral("Subtitle file nul.srt has an unreadable cue at line 1: ")
                                        + QStringLiteral("\\x00").repeated(80) + QStringLiteral("..."));
    QCOMPARE(run.exitCode, 1);
}

void VobtrimTextTest::tooLargeTrackIsRefusedUnread()
{
    WorkFolder folder;
    folder.write(QStringLiteral("big.vtt"), "WEBVTT\n");
    QFile big(folder.path(QStringLiteral("big.vtt")));
    QVERIFY(big.resize((qint64(64) << 20) + 1)); // sparse: nothing is read before the refusal
    const ToolRun run = folder.run({QStringLiteral("big.vtt"), QStringLiteral("00:00:00:000-00:00:10:000"), QString()});
    // One byte past 64 MiB gets the plain read failure, while exactly 64 MiB is read in the test
    // above.
    QCOMPARE(linesOf(run).value(2), QStringLiteral("Couldn't read subtitle file: big.vtt"));
    QCOMPARE(run.exitCode, 1);
}

void VobtrimTextTest::outputThatCantBeWrittenLeavesNothing()
{
    WorkFolder folder;
    folder.write(QStringLiteral("film.ass"), textSample(QStringLiteral("film.ass")));
    // A folder at the output's name can't be replaced by the new file.
    folder.write(QStringLiteral("out/film_cut.ass/"));
    const QStringList before = folder.snapshot();
    const ToolRun run = folder.run({QStringLiteral("film.ass"), ascending, QStringLiteral("out")});
    QVERIFY(run.finished);
    QCOMPARE(linesOf(run), (QStringList{QStringLiteral("Loading content of film.ass."),
                                        QStringLiteral("Target output file name out/film_cut.ass."),
                                        QStringLiteral("Keeping 12 of 20 subtitles."),
                                        QStringLiteral("Couldn't write to out/film_cut.ass.")}));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(folder.snapshot(), before); // no temporary left behind either
}

QTEST_GUILESS_MAIN(VobtrimTextTest)
#include "tst_vobtrim_text.moc"
