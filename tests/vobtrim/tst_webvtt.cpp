// WebVTT cuts as values: blocks before the first cue stay, a NOTE goes with the cue after
// it, hours are written as the input had them, timestamps in cue text move with their cue,
// and lines are read as the format's own parsing rules read them; expected bytes by hand.
#include "text/webvtt.h"
#include "textcutrun.h"

#include <QTest>

// Each row gives input bytes, a cut list and what cutThroughFile must return: either the exact
// output and the kept cue count, or a refusal's line number and text.
class WebVttTest : public QObject
{
    Q_OBJECT

private slots:
    void cut_data();
    void cut();
    void identityCutReturnsTheInput_data();
    void identityCutReturnsTheInput();
    void refusal_data();
    void refusal();
};

void WebVttTest::cut_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("cutList");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("kept");

    // The preamble holds the header, STYLE, REGION and a NOTE before any cue; every cut row
    // expects it back unchanged at the top.
    const QByteArray preamble("WEBVTT - a title\nKind: captions\n\nSTYLE\n::cue { color: lime }\n\n"
                              "REGION\nid:r\n\nNOTE\nbefore every cue\n\n");
    // Cue "a" at 1 s carries a setting and an inline time; "NOTE with b" sits before cue B at 5 s,
    // and a last NOTE follows every cue.
    const QByteArray cues("a\n00:01.000 --> 00:02.000 line:0\nA <00:01.500>b\n\nNOTE with b\n\n"
                          "00:00:05.000 --> 00:00:06.000\nB\n\nNOTE at the end\n");
    // B is 0 s into the first range, so it becomes 00:00.000; "a" is 1 s into the second range,
    // after 5 s, so it becomes 00:06.000 and its inline 00:01.500 becomes 00:06.500. The note
    // before B comes along with it, and the last note stays last.
    QTest::newRow("reordering: the note moves with its cue")
        << preamble + cues << QStringLiteral("00:00:05:000-00:00:10:000,00:00:00:000-00:00:05:000")
        << preamble + "NOTE with b\n\n00:00:00.000 --> 00:00:01.000\nB\n\n"
                      "a\n00:06.000 --> 00:07.000 line:0\nA <00:06.500>b\n\nNOTE at the end\n"
        << 2;
    // B is dropped and "NOTE with b" goes with it; cue "a" keeps its times because the range
    // starts at 0.
    QTest::newRow("a dropped cue takes its note along")
        << preamble + cues << QStringLiteral("00:00:00:000-00:00:05:000")
        << preamble + "a\n00:01.000 --> 00:02.000 line:0\nA <00:01.500>b\n\nNOTE at the end\n" << 1;
    // No cue is kept, yet the preamble and the note after the last cue remain.
    QTest::newRow("keeps nothing") << preamble + cues << QStringLiteral("00:00:10:000-00:00:20:000")
                                   << preamble + "NOTE at the end\n" << 0;
    // 59:59 is 0 s into the second range, after the first range's 3600 s, so it becomes
    // 01:00:00.000; both inline forms, with and without hours, come out with hours.
    QTest::newRow("hours written when the time reaches one")
        << QByteArray("WEBVTT\n\n59:59.000 --> 59:59.900\nx <59:59.500> <00:59:59.600>\n")
        << QStringLiteral("01:00:00:000-02:00:00:000,00:59:59:000-01:00:00:000")
        << QByteArray("WEBVTT\n\n01:00:00.000 --> 01:00:00.900\nx <01:00:00.500> <01:00:00.600>\n") << 1;
    // The cue's 2 s to 6 s meets the range only up to 4 s, so it becomes 0 s to 2 s; the inline
    // times 1, 3, 5 and 7 s become 0, 1, 2 and 2 s, none outside the new cue. CR LF line ends
    // stay.
    QTest::newRow("inline times held inside the new times")
        << QByteArray("WEBVTT\r\n\r\n00:02.000 --> 00:06.000\r\n<00:01.000>a<00:03.000>b<00:05.000>c<00:07.000>\r\n")
        << QStringLiteral("00:00:02:000-00:00:04:000")
        << QByteArray("WEBVTT\r\n\r\n00:00.000 --> 00:02.000\r\n<00:00.000>a<00:01.000>b<00:02.000>c<00:02.000>\r\n") << 1;
    // 30 s is 10 s into the second range, after the 3600 s first one: 3610 s, written with hours.
    QTest::newRow("a later range moves past an hour")
        << QByteArray("WEBVTT\n\n00:30.000 --> 00:31.000\nx <00:30.500>\n")
        << QStringLiteral("00:10:00:000-01:10:00:000,00:00:20:000-00:01:00:000")
        << QByteArray("WEBVTT\n\n01:00:10.000 --> 01:00:11.000\nx <01:00:10.500>\n") << 1;
    // 30 s is 10 s into the second range, after the first range's 10 s: 20 s is under an hour, so
    // it is written without hours.
    QTest::newRow("no hours when neither had them")
        << QByteArray("WEBVTT\n\n00:30.000 --> 00:31.000\nx <00:30.500>\n")
        << QStringLiteral("00:00:00:000-00:00:10:000,00:00:20:000-00:01:00:000,00:00:10:000-00:00:20:000")
        << QByteArray("WEBVTT\n\n00:20.000 --> 00:21.000\nx <00:20.500>\n") << 1;
    // One-digit minutes, four fraction digits and a missing ">" make these no timestamps, so they
    // stay as written while the timing line moves.
    QTest::newRow("not timestamps: stays text")
        << QByteArray("WEBVTT\n\n00:01.000 --> 00:02.000\n<1:00.000> <00:01.0000> <00:01.000 <b>\n")
        << QStringLiteral("00:00:01:000-00:00:10:000")
        << QByteArray("WEBVTT\n\n00:00.000 --> 00:01.000\n<1:00.000> <00:01.0000> <00:01.000 <b>\n") << 1;
    // A header with no line end and no cues comes back as it was, keeping none.
    QTest::newRow("a header alone") << QByteArray("WEBVTT") << QStringLiteral("00:00:00:000-00:00:10:000")
                                    << QByteArray("WEBVTT") << 0;
    // Swapping the two ranges maps a cue at 1 s to 8 s (1 s in, after 7 s) and one at 3 s to 0 s,
    // so the cues in these rows trade places.
    const QString swap = QStringLiteral("00:00:03:000-00:00:10:000,00:00:00:000-00:00:03:000");
    // The output puts an empty line after the header and between the cues, where the input had
    // none.
    QTest::newRow("a timing line right after the WEBVTT line starts the first cue")
        << QByteArray("WEBVTT\n00:01.000 --> 00:02.000\nx\n\n00:03.000 --> 00:04.000\ny\n") << swap
        << QByteArray("WEBVTT\n\n00:00.000 --> 00:01.000\ny\n\n00:08.000 --> 00:09.000\nx\n") << 2;
    // The second timing line opens cue y, with its setting, even though it follows cue text with
    // no empty line between.
    QTest::newRow("a line holding --> in cue text starts the next cue")
        << QByteArray("WEBVTT\n\nid\n00:01.000 --> 00:02.000\nx\n00:03.000 --> 00:04.000 align:start\ny\n") << swap
        << QByteArray("WEBVTT\n\n00:00.000 --> 00:01.000 align:start\ny\n\nid\n00:08.000 --> 00:09.000\nx\n") << 2;
    // A line of a space or a tab is not empty: the space line stays before x's timing line and the
    // " \t" line stays in x's text, and both move with x.
    QTest::newRow("lines of blanks are no empty lines")
        << QByteArray("WEBVTT\n\n \n00:01.000 --> 00:02.000\nx\n \t\n\n00:03.000 --> 00:04.000\ny\n") << swap
        << QByteArray("WEBVTT\n\n00:00.000 --> 00:01.000\ny\n\n \n00:08.000 --> 00:09.000\nx\n \t\n") << 2;
    // The "stray" and "text" lines travel with y and are written before its timing line.
    QTest::newRow("a block without a cue goes with the cue after it")
        << QByteArray("WEBVTT\n\n00:01.000 --> 00:02.000\nx\n\nstray\ntext\n00:03.000 --> 00:04.000\ny\n") << swap
        << QByteArray("WEBVTT\n\nstray\ntext\n00:00.000 --> 00:01.000\ny\n\n00:08.000 --> 00:09.000\nx\n") << 2;
    // With CR-only line ends and none at the end, the output keeps the CRs and also ends without
    // one.
    QTest::newRow("lone CRs end lines")
        << QByteArray("WEBVTT\r\rid\r00:01.000 --> 00:02.000\rx\r\r00:03.000 --> 00:04.000\ry") << swap
        << QByteArray("WEBVTT\r\r00:00.000 --> 00:01.000\ry\r\rid\r00:08.000 --> 00:09.000\rx") << 2;
}

void WebVttTest::cut()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, cutList);
    QFETCH(QByteArray, output);
    QFETCH(int, kept);
    const TextCut cut = cutThroughFile(input, cutList.split(QLatin1Char(',')), ".vtt");
    QCOMPARE(int(cut.problem.kind), int(InputProblem::None));
    QCOMPARE(cut.text, output);
    QCOMPARE(cut.kept, qint64(kept));
}

// Each input ends or separates its cues differently; a cut that maps every time to itself must
// keep those bytes, even for cues with no empty line between them.
void WebVttTest::identityCutReturnsTheInput_data()
{
    QTest::addColumn<QByteArray>("input");

    const QByteArray cues("WEBVTT\n\n00:01.000 --> 00:02.000\nx\n\n00:03.000 --> 00:04.000\ny");
    QTest::newRow("no line end at the end") << cues;
    QTest::newRow("a line end") << cues + "\n";
    QTest::newRow("a blank line") << cues + "\n\n";
    QTest::newRow("a line of blanks") << cues + "\n \n";
    QTest::newRow("a note after the last cue, without its line end") << cues + "\n\n\nNOTE the end";
    QTest::newRow("CR LF") << QByteArray(cues).replace("\n", "\r\n") + "\r\n\r\n";
    QTest::newRow("lone CRs") << QByteArray(cues).replace('\n', '\r');
    QTest::newRow("cues without empty lines between them")
        << QByteArray("WEBVTT\n00:01.000 --> 00:02.000\nx\n00:03.000 --> 00:04.000\ny\n");
}

void WebVttTest::identityCutReturnsTheInput()
{
    QFETCH(QByteArray, input);
    // The one range starts at 0 and holds both cues, so the times keep their values and both cues
    // count as kept.
    const TextCut cut = cutThroughFile(input, {QStringLiteral("00:00:00:000-00:00:10:000")}, ".vtt");
    QCOMPARE(int(cut.problem.kind), int(InputProblem::None));
    QCOMPARE(cut.kept, qint64(2));
    QCOMPARE(cut.text, input);
}

// Each row gives the 1-based line that the refusal names and that line's text.
void WebVttTest::refusal_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");

    QTest::newRow("no header") << QByteArray("00:01.000 --> 00:02.000\nx\n") << 1 << QStringLiteral("00:01.000 --> 00:02.000");
    QTest::newRow("empty file") << QByteArray() << 1 << QString();
    QTest::newRow("a comma before the milliseconds") << QByteArray("WEBVTT\n\n00:01,000 --> 00:02,000\nx\n") << 3
                                                     << QStringLiteral("00:01,000 --> 00:02,000");
    // The refusal is named at the block's first line, its identifier, not at the timing line.
    QTest::newRow("seconds of 60") << QByteArray("WEBVTT\n\nid\n00:60.000 --> 00:61.000\n") << 3
                                               << QStringLiteral("id");
    // A timing line inside a NOTE or STYLE block makes that block refused, named at the block's
    // first line.
    QTest::newRow("a timing line in a NOTE") << QByteArray("WEBVTT\n\nNOTE\n00:01.000 --> 00:02.000\nx\n") << 3
                                             << QStringLiteral("NOTE");
    QTest::newRow("a timing line later in a STYLE block")
        << QByteArray("WEBVTT\n\nSTYLE\n::cue {}\n00:01.000 --> 00:02.000\nx\n") << 3 << QStringLiteral("STYLE");
    QTest::newRow("an arrow line in cue text that is no timing line")
        << QByteArray("WEBVTT\n\n00:01.000 --> 00:02.000\nx\nhere --> there\n") << 5 << QStringLiteral("here --> there");
}

void WebVttTest::refusal()
{
    QFETCH(QByteArray, input);
    QFETCH(int, line);
    QFETCH(QString, text);
    const TextCut cut = cutThroughFile(input, {QStringLiteral("00:00:00:000-00:00:10:000")}, ".vtt");
    QCOMPARE(int(cut.problem.kind), int(InputProblem::UnreadableCue));
    QCOMPARE(cut.problem.where, qint64(line));
    QCOMPARE(cut.problem.text, text);
}

QTEST_GUILESS_MAIN(WebVttTest)
#include "tst_webvtt.moc"
