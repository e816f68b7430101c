// Cuts of SRT, ASS/SSA and WebVTT tracks: console lines, exit code, every output byte
// against the verified files under expected/vobtrim/text/, and every kept cue read back by
// ffprobe at the time a plain model of the cut gives it, with the same text.
#include "textprobe.h"
#include "vobtrimrun.h"

using namespace vobtrim;

namespace {

const QString ascending = QStringLiteral("00:00:10:100-00:00:38:000,00:01:04:040-00:02:30:000,00:03:02:000-00:03:20:000");
const QString reordering = QStringLiteral("00:02:30:000-00:03:40:000,00:00:00:000-00:00:20:000");
const QString overlapping = QStringLiteral("00:00:05:000-00:01:00:000,00:00:30:000-00:01:30:000");
// 6.2-9.8 s and 107-110 s run past their range's end; 8.005 s ends half a centisecond in.
const QString halves = QStringLiteral("00:00:05:000-00:00:08:005,00:01:46:000-00:01:48:500");
const QString nothing = QStringLiteral("00:00:20:000-00:00:27:000");
const QString notesCut = QStringLiteral("00:00:09:000-00:00:14:000,00:00:00:000-00:00:03:000");

QByteArray textSample(const QString &name)
{
    return bytesOf(QStringLiteral(SAMPLES_DIR "/text/") + name);
}

QString cutName(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return name.left(dot) + QStringLiteral("_cut") + name.mid(dot);
}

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
    const int headerEnd = joined.indexOf("\n\n");
    int cueBegin = headerEnd + 2;
    while (cueBegin < joined.size()) {
        const int blockEnd = joined.indexOf("\n\n", cueBegin);
        const QByteArray block = joined.mid(cueBegin, blockEnd < 0 ? -1 : blockEnd - cueBegin);
        if (block.contains("-->") || blockEnd < 0)
            break;
        cueBegin = blockEnd + 2;
    }
    return joined.left(headerEnd + 2) + joined.mid(cueBegin);
}

} // namespace

class VobtrimTextTest : public QObject
{
    Q_OBJECT

private slots:
    void cuts_data();
    void cuts();
    void utf16WebVttIsCutAsItsUtf8();
    void refusals_data();
    void refusals();
    void tooLargeTrackIsRefusedUnread();
    void outputThatCantBeWrittenLeavesNothing();
};

void VobtrimTextTest::cuts_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("cutList");
    QTest::addColumn<QString>("expected"); // folder under expected/vobtrim/text/
    QTest::addColumn<QString>("counts");   // kept of total
    QTest::addColumn<bool>("probed");      // ffprobe reads input and output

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
    QVERIFY(!input.isEmpty());
    folder.write(sample, input);
    // A longer output of an earlier run is replaced whole.
    folder.write(QStringLiteral("out/") + cutName(sample), QByteArray(100000, 'x'));

    const ToolRun run = folder.run({sample, cutList, QStringLiteral("out")});
    QVERIFY(run.finished);
    const QString output = QStringLiteral("out/") + cutName(sample);
    QCOMPARE(linesOf(run), (QStringList{QStringLiteral("Loading content of %1.").arg(sample),
                                        QStringLiteral("Target output file name %1.").arg(output),
                                        QStringLiteral("Keeping %1 subtitles.").arg(counts),
                                        QStringLiteral("Created %1.").arg(output)}));
    QCOMPARE(run.exitCode, 0);
    const QByteArray written = bytesOf(folder.path(output));
    QCOMPARE(written, expectedBytes(QStringLiteral("text/") + expected, cutName(sample)));
    QCOMPARE(folder.snapshot().size(), 3); // the input, out/, the output

    if (!probed)
        return;
    const bool vtt = sample.endsWith(QLatin1String(".vtt"));
    if (vtt) {
        folder.write(QStringLiteral("probe/in.vtt"), withoutBlocksBeforeFirstCue(input));
        folder.write(QStringLiteral("probe/out.vtt"), withoutBlocksBeforeFirstCue(written));
    }
    bool ok = false;
    const QVector<ProbedCue> before = probedCues(vtt ? folder.path(QStringLiteral("probe/in.vtt")) : folder.path(sample), ok);
    QVERIFY2(ok && !before.isEmpty(), "ffprobe reads no cue from the input");
    const qint64 unitMs = sample.endsWith(QLatin1String(".ass")) || sample.endsWith(QLatin1String(".ssa")) ? 10 : 1;
    const QVector<ProbedCue> model = modelCut(before, cutList, unitMs);
    // ffprobe reads no stream at all from an empty SRT.
    if (model.isEmpty() && sample.endsWith(QLatin1String(".srt")))
        return;
    const QVector<ProbedCue> after = probedCues(vtt ? folder.path(QStringLiteral("probe/out.vtt")) : folder.path(output), ok);
    QVERIFY(ok);
    QCOMPARE(describe(after), describe(model));
}

void VobtrimTextTest::utf16WebVttIsCutAsItsUtf8()
{
    WorkFolder folder;
    folder.write(QStringLiteral("utf16be-crlf.vtt"), textSample(QStringLiteral("utf16be-crlf.vtt")));
    const ToolRun run = folder.run({QStringLiteral("utf16be-crlf.vtt"), notesCut, QStringLiteral("out")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(linesOf(run).value(2), QStringLiteral("Keeping 3 of 4 subtitles."));
    // The same text as the UTF-8 sample's cut, with CR LF, in UTF-16 big-endian with its mark.
    QByteArray utf8 = expectedBytes(QStringLiteral("text/reordering"), QStringLiteral("notes_cut.vtt"));
    QCOMPARE(bytesOf(folder.path(QStringLiteral("out/utf16be-crlf_cut.vtt"))),
             utf16BigEndianWithMark(utf8.replace("\n", "\r\n")));
}

void VobtrimTextTest::refusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // null: a folder of that name
    QTest::addColumn<QString>("problem");  // the last line

    QTest::newRow("SRT arrow misspelt") << QStringLiteral("a.srt")
                                        << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nfine\n\n\n2\n00:00:03,000 -> 00:00:04,000\nbad\n")
                                        << QStringLiteral("Subtitle file a.srt has an unreadable cue at line 6: 2");
    QTest::newRow("SRT hours past nine digits") << QStringLiteral("a.srt")
                                                << QByteArray("1\r\n9999999999:00:01,000 --> 9999999999:00:02,000\r\nx\r\n")
                                                << QStringLiteral("Subtitle file a.srt has an unreadable cue at line 1: 1");
    QTest::newRow("SRT text after a blank line") << QStringLiteral("a.srt")
                                                 << QByteArray("1\n00:00:01,000 --> 00:00:02,000\none\n\ntwo\n")
                                                 << QStringLiteral("Subtitle file a.srt has an unreadable cue at line 5: two");
    QTest::newRow("SRT seconds of 60") << QStringLiteral("A.SRT") << QByteArray("00:00:60,000 --> 00:01:02,000\nx\n")
                                       << QStringLiteral("Subtitle file A.SRT has an unreadable cue at line 1: 00:00:60,000 --> 00:01:02,000");
    QTest::newRow("ASS event before its Format line")
        << QStringLiteral("a.ass") << QByteArray("[Events]\nDialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,x\n")
        << QStringLiteral("Subtitle file a.ass has an unreadable cue at line 2: Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,x");
    QTest::newRow("ASS milliseconds") << QStringLiteral("a.ssa")
                                      << QByteArray("[Events]\r\nFormat: Marked, Start, End, Text\r\nComment: Marked=0,0:00:01.000,0:00:02.00,x\r\n")
                                      << QStringLiteral("Subtitle file a.ssa has an unreadable cue at line 3: Comment: Marked=0,0:00:01.000,0:00:02.00,x");
    QTest::newRow("WebVTT without its header") << QStringLiteral("a.vtt") << QByteArray("WEBVTTX\n\n00:01.000 --> 00:02.000\nx\n")
                                               << QStringLiteral("Subtitle file a.vtt has an unreadable cue at line 1: WEBVTTX");
    QTest::newRow("WebVTT minutes of 60") << QStringLiteral("a.vtt")
                                          << QByteArray("WEBVTT\n\nid\n60:01.000 --> 61:02.000\nx\n")
                                          << QStringLiteral("Subtitle file a.vtt has an unreadable cue at line 3: id");
    QTest::newRow("UTF-16 of odd length") << QStringLiteral("a.srt") << QByteArray("\xff\xfe" "1\0\n", 5)
                                          << QStringLiteral("Couldn't read subtitle file: a.srt");
    QTest::newRow("UTF-16 lone surrogate") << QStringLiteral("a.vtt") << QByteArray("\xff\xfeW\0\x00\xd8", 6)
                                           << QStringLiteral("Couldn't read subtitle file: a.vtt");
    QTest::newRow("a folder") << QStringLiteral("a.srt") << QByteArray() << QStringLiteral("Couldn't read subtitle file: a.srt");
}

void VobtrimTextTest::refusals()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    WorkFolder folder;
    folder.write(bytes.isNull() ? name + QLatin1Char('/') : name, bytes);
    folder.write(QStringLiteral("out/") + cutName(name), "earlier output");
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

void VobtrimTextTest::tooLargeTrackIsRefusedUnread()
{
    WorkFolder folder;
    folder.write(QStringLiteral("big.vtt"), "WEBVTT\n");
    QFile big(folder.path(QStringLiteral("big.vtt")));
    QVERIFY(big.resize((qint64(64) << 20) + 1)); // sparse: nothing is read before the refusal
    const ToolRun run = folder.run({QStringLiteral("big.vtt"), QStringLiteral("00:00:00:000-00:00:10:000"), QString()});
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
