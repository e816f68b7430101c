// SRT cuts as values: the text of a track and a cut list in, the cut text out, every
// expected byte written out by hand; a cut keeping every cue in order gives the input back.
#include "text/srt.h"
#include "textcutrun.h"

#include <QTest>

class SrtTest : public QObject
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

// Each row gives the track text, the cut list as comma-separated start-end ranges, the expected
// text, and the counts of cues kept and read.
void SrtTest::cut_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("cutList");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("total");

    // Three cues: 1–2 s, 5–9 s and 12.5–13 s; cue two has two text lines, and cue three's text
    // ends the input with one line end.
    const QByteArray three("1\n00:00:01,000 --> 00:00:02,000\none\n\n"
                           "2\n00:00:05,000 --> 00:00:09,000\ntwo\nlines\n\n"
                           "3\n00:00:12,500 --> 00:00:13,000\nthree\n");
    // Cue one moves back by the first range's start: 1.0 - 0.5 = 0.5 s. Cue two starts in no range
    // and is dropped. Cue three lands after the 2.5 s of the first range: 12.5 - 12.0 + 2.5 = 3.0
    // s.
    QTest::newRow("ranges in film order")
        << three << QStringLiteral("00:00:00:500-00:00:03:000,00:00:12:000-00:00:20:000")
        << QByteArray("1\n00:00:00,500 --> 00:00:01,500\none\n\n2\n00:00:03,000 --> 00:00:03,500\nthree\n") << 2 << 3;
    // The first range, 12–20 s, lasts 8 s. Cue three moves to 0.5 s, cue one to 8 + 1 = 9 s and
    // cue two to 8 + 5 = 13 s; the numbers follow the new starts.
    QTest::newRow("reordered ranges renumber by new start")
        << three << QStringLiteral("00:00:12:000-00:00:20:000,00:00:00:000-00:00:10:000")
        << QByteArray("1\n00:00:00,500 --> 00:00:01,000\nthree\n\n2\n00:00:09,000 --> 00:00:10,000\none\n\n"
                      "3\n00:00:13,000 --> 00:00:17,000\ntwo\nlines\n")
        << 3 << 3;
    // Cue two starts at 5 s inside 4–7.25 s and moves to 1 s; its end, 9 s, lies past the range
    // and is cut to 7.25 - 4 = 3.25 s.
    QTest::newRow("a cue running past its range ends at the cut")
        << three << QStringLiteral("00:00:04:000-00:00:07:250")
        << QByteArray("1\n00:00:01,000 --> 00:00:03,250\ntwo\nlines\n") << 1 << 3;
    // Cue two starts exactly at the range start, 5 s, and is kept; cue three starts exactly at its
    // end, 12.5 s, and is dropped.
    QTest::newRow("range start holds, range end doesn't")
        << three << QStringLiteral("00:00:05:000-00:00:12:500")
        << QByteArray("1\n00:00:00,000 --> 00:00:04,000\ntwo\nlines\n") << 1 << 3;
    // A cue goes once, to the first range in the list that holds its start: cue two, at 5 s, goes
    // to 4–6 s as 1–2 s with its end cut at 6; cues one and three fall only in the second range,
    // after the first's 2 s: 2 + 1 = 3 s and 2 + 12.5 = 14.5 s.
    QTest::newRow("overlapping ranges: the first in list order keeps")
        << three << QStringLiteral("00:00:04:000-00:00:06:000,00:00:00:000-00:00:20:000")
        << QByteArray("1\n00:00:01,000 --> 00:00:02,000\ntwo\nlines\n\n2\n00:00:03,000 --> 00:00:04,000\none\n\n"
                      "3\n00:00:14,500 --> 00:00:15,000\nthree\n")
        << 3 << 3;
    // 2–5 s holds no cue start, since 5 s is the range's end, so the output is empty.
    QTest::newRow("keeps nothing") << three << QStringLiteral("00:00:02:000-00:00:05:000") << QByteArray() << 0 << 3;
    // c moves to the front on its earlier start; b and a share theirs and stay in input order.
    QTest::newRow("equal new starts keep input order")
        << QByteArray("1\n00:00:02,000 --> 00:00:03,000\nb\n\n2\n00:00:02,000 --> 00:00:03,000\na\n\n"
                      "3\n00:00:01,000 --> 00:00:03,000\nc\n")
        << QStringLiteral("00:00:00:000-00:00:10:000")
        << QByteArray("1\n00:00:01,000 --> 00:00:03,000\nc\n\n2\n00:00:02,000 --> 00:00:03,000\nb\n\n"
                      "3\n00:00:02,000 --> 00:00:03,000\na\n")
        << 3 << 3;
    // Leading blank lines, a line of blanks, CR LF ends and the unended last line all stay as they
    // were; cues 7 and 9 are renumbered 1 and 2.
    QTest::newRow("CR LF, blank runs and a last line without its end")
        << QByteArray("\r\n\r\n7\r\n00:00:01,000 --> 00:00:02,000\r\nx\r\n\r\n \t\r\n\r\n9\r\n00:00:03,000 --> 00:00:04,000\r\ny")
        << QStringLiteral("00:00:00:000-00:00:10:000")
        << QByteArray("\r\n\r\n1\r\n00:00:01,000 --> 00:00:02,000\r\nx\r\n\r\n \t\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\ny")
        << 2 << 2;
    // Cue y, 3–4 s, moves to 0–1 s and is written first, followed by one blank line; cue x, 1–2 s,
    // goes to 7 + 1 = 8 s and, now last, ends without a line end as y did in the input.
    QTest::newRow("the last cue written ends as the input's last did")
        << QByteArray("1\r\n00:00:01,000 --> 00:00:02,000\r\nx\r\n\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\ny")
        << QStringLiteral("00:00:03:000-00:00:10:000,00:00:00:000-00:00:03:000")
        << QByteArray("1\r\n00:00:00,000 --> 00:00:01,000\r\ny\r\n\r\n2\r\n00:00:08,000 --> 00:00:09,000\r\nx") << 2 << 2;
    // The cue has no number line and gets "1". Each time keeps its own separator, dot or comma,
    // the spacing around the arrow and the text after the end time stay, and the moved hour is
    // written with two digits.
    QTest::newRow("separator, one-digit hours, position text, no number")
        << QByteArray("0:00:01.000  -->\t0:00:02,000 X1:1 X2:2\n<b>x</b>\n")
        << QStringLiteral("00:00:00:500-00:00:10:000")
        << QByteArray("1\n00:00:00.500  -->\t00:00:01,500 X1:1 X2:2\n<b>x</b>\n") << 1 << 1;
    // The start moves from 5 s to 4 s, and the end, which came before the start, is written as
    // that same 4 s.
    QTest::newRow("an end before its start becomes the start")
        << QByteArray("1\n00:00:05,000 --> 00:00:04,000\nx\n") << QStringLiteral("00:00:01:000-00:00:10:000")
        << QByteArray("1\n00:00:04,000 --> 00:00:04,000\nx\n") << 1 << 1;
    // Only the block's timing line is read as timing; later lines with arrows, even ones shaped
    // like times, are cue text.
    QTest::newRow("an arrow in the text is text")
        << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nhere --> there\n00:00:03 --> 00:00:04\n")
        << QStringLiteral("00:00:00:000-00:00:10:000")
        << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nhere --> there\n00:00:03 --> 00:00:04\n") << 1 << 1;
    // 123456789 hours are read without refusal and fall outside 9–23 h; cue two, 10–11 h, moves
    // back by 9 h to 1–2 h.
    QTest::newRow("many hours are read and kept out of every range")
        << QByteArray("1\n123456789:00:00,000 --> 123456789:00:01,000\nx\n\n2\n10:00:00,000 --> 11:00:00,000\ny\n")
        << QStringLiteral("09:00:00:000-23:00:00:000")
        << QByteArray("1\n01:00:00,000 --> 02:00:00,000\ny\n") << 1 << 2;
    // A track of blank lines has no cues; its text is written back as it was.
    QTest::newRow("empty track keeps its blank lines")
        << QByteArray("\n\n") << QStringLiteral("00:00:00:000-00:00:10:000") << QByteArray("\n\n") << 0 << 0;
    // ",77" is 77 ms and ",5" is 5 ms. Cue y lies in the first range, which starts at 0, so its
    // times don't change and keep their short text; cue x moves to 10 + 1.077 = 11.077 s and is
    // written with full fields.
    QTest::newRow("short fractions are milliseconds; a moved time is written in full")
        << QByteArray("1\n00:05:01,77 --> 00:05:02,5\nx\n\n2\n00:0:3,000 --> 0:0:4,1\ny\n")
        << QStringLiteral("00:00:00:000-00:00:10:000,00:05:00:000-00:05:10:000")
        << QByteArray("1\n00:0:3,000 --> 0:0:4,1\ny\n\n2\n00:00:11,077 --> 00:00:12,005\nx\n") << 2 << 2;
    // The lines from "two" to "three" form no cue, so they stay cue one's text and travel with it
    // to 8–9 s, while cue y moves to 0–1 s and comes first.
    QTest::newRow("a block that is no cue continues the cue before")
        << QByteArray("1\n00:00:01,000 --> 00:00:02,000\none\n\ntwo\n \n2\nthree\n\n"
                      "2\n00:00:03,000 --> 00:00:04,000\ny\n\n\n")
        << QStringLiteral("00:00:03:000-00:00:10:000,00:00:00:000-00:00:03:000")
        << QByteArray("1\n00:00:00,000 --> 00:00:01,000\ny\n\n\n"
                      "2\n00:00:08,000 --> 00:00:09,000\none\n\ntwo\n \n2\nthree\n\n\n")
        << 2 << 2;
    // Lines may end in CR, LF or CR LF, and the moved lines keep their own ends, except that the
    // last line written takes the end the input's last line had, so "one" now ends in CR.
    QTest::newRow("lone CRs end lines, each line keeps its end")
        << QByteArray("1\r00:00:01,000 --> 00:00:02,000\rone\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\ntwo\r")
        << QStringLiteral("00:00:03:000-00:00:10:000,00:00:00:000-00:00:03:000")
        << QByteArray("1\r\n00:00:00,000 --> 00:00:01,000\ntwo\r\r2\r00:00:08,000 --> 00:00:09,000\rone\r") << 2 << 2;
    // The second cue's first line is not a number, so it isn't renumbered; written first, it gets
    // a blank line before it, and the cue after it is still numbered 2.
    QTest::newRow("a first line like a byte-order mark, moved to the start, gets a blank line before it")
        << QByteArray("1\n00:00:01,000 --> 00:00:02,000\none\n\n\xfe\xffsome text\n00:00:03,000 --> 00:00:04,000\ntwo\n")
        << QStringLiteral("00:00:03:000-00:00:10:000,00:00:00:000-00:00:03:000")
        << QByteArray("\n\xfe\xffsome text\n00:00:00,000 --> 00:00:01,000\ntwo\n\n2\n00:00:08,000 --> 00:00:09,000\none\n")
        << 2 << 2;
    // " 12 " is renumbered in place to " 1 ", keeping its blanks; "some text" in the number's
    // place is kept unchanged when that cue moves to second.
    QTest::newRow("a first line that is no number stays; numbers with blanks are renumbered")
        << QByteArray("some text\n00:00:01,000 --> 00:00:02,000\none\n\n 12 \n00:00:03,000 --> 00:00:04,000\ntwo\n")
        << QStringLiteral("00:00:03:000-00:00:10:000,00:00:00:000-00:00:03:000")
        << QByteArray(" 1 \n00:00:00,000 --> 00:00:01,000\ntwo\n\nsome text\n00:00:08,000 --> 00:00:09,000\none\n")
        << 2 << 2;
}

void SrtTest::cut()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, cutList);
    QFETCH(QByteArray, output);
    QFETCH(int, kept);
    QFETCH(int, total);
    // The cut list is split at commas, one range for each part.
    const TextCut cut = cutThroughFile(input, cutList.split(QLatin1Char(',')), ".srt");
    // No row is expected to report a problem with the input.
    QCOMPARE(int(cut.problem.kind), int(InputProblem::None));
    QCOMPARE(cut.text, output);
    // kept counts cues written and total counts cues read; blocks that only continue a cue count
    // in neither.
    QCOMPARE(cut.kept, qint64(kept));
    QCOMPARE(cut.total, qint64(total));
}

void SrtTest::identityCutReturnsTheInput_data()
{
    QTest::addColumn<QByteArray>("input");

    // Two cues, 1–2 s and 3–4 s, both inside the 0–10 s range used below.
    const QByteArray cues("1\n00:00:01,000 --> 00:00:02,000\nx\n\n2\n00:00:03,000 --> 00:00:04,000\ny");
    QTest::newRow("no line end at the end") << cues;
    QTest::newRow("a line end") << cues + "\n";
    QTest::newRow("a blank line") << cues + "\n\n";
    QTest::newRow("blank lines of blanks") << cues + "\n \t\n  ";
    QTest::newRow("CR LF and two blank lines") << QByteArray(cues).replace("\n", "\r\n") + "\r\n\r\n\r\n";
    QTest::newRow("lone CRs") << QByteArray(cues).replace('\n', '\r') + "\r";
    // Short times like "0:0:1,5" and a dot separator stay as written, since their values don't
    // change; the "more" block continues cue one and "label" stands in cue two's number place.
    QTest::newRow("blank lines first, short times, blocks without cues")
        << QByteArray("\n\n1\n0:0:1,5 --> 00:00:02,25\nx\n\nmore\n\nlabel\n00:00:03.000 --> 00:00:04,000 X1:1\ny\n");
}

void SrtTest::identityCutReturnsTheInput()
{
    QFETCH(QByteArray, input);
    // The range starts at 0, so every cue keeps its times and the output must be the input byte
    // for byte.
    const TextCut cut = cutThroughFile(input, {QStringLiteral("00:00:00:000-00:00:10:000")}, ".srt");
    QCOMPARE(int(cut.problem.kind), int(InputProblem::None));
    // Both cues are kept in every row.
    QCOMPARE(cut.kept, qint64(2));
    QCOMPARE(cut.text, input);
}

void SrtTest::refusal_data()
{
    QTest::addColumn<QByteArray>("input");
    // line is where the problem is reported, counted from 1 within the input; text is that line.
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");

    const QByteArray good("1\n00:00:01,000 --> 00:00:02,000\nx\n\n");
    // The problem is reported at the first line of the cue holding the bad time, here its number
    // line "2"; ten hour digits are refused while nine are read, as the "many hours" row shows.
    QTest::newRow("ten hour digits") << good + "2\n0000000000:00:01,000 --> 00:00:02,000\ny\n" << 5 << QStringLiteral("2");
    // Without a number line, the timing line is the cue's first line and is the one reported.
    QTest::newRow("four-digit milliseconds") << good + "00:00:01,0000 --> 00:00:02,000\n" << 5
                                             << QStringLiteral("00:00:01,0000 --> 00:00:02,000");
    QTest::newRow("text glued to the end time") << good + "\r\n2\r\n00:00:01,000 --> 00:00:02,000x\r\n" << 6 << QStringLiteral("2");
    // A line with an arrow in the timing place must read as timing; being text does not save it.
    QTest::newRow("an arrow that is no timing line where one belongs") << good + "here --> there\nx\n" << 5
                                                                       << QStringLiteral("here --> there");
    // The lines after good's blank line continue cue one, and a timing line among them is reported
    // at cue one's first line.
    QTest::newRow("a timing line in a block that continues a cue")
        << good + "a\nb\n00:00:03,000 --> 00:00:04,000\n" << 1 << QStringLiteral("1");
    QTest::newRow("a block that is no cue before any cue") << QByteArray("\n\ntext\n\n1\n00:00:01,000 --> 00:00:02,000\n")
                                                           << 3 << QStringLiteral("text");
    // A timing line after a second line that isn't timing is refused at the cue's first line.
    QTest::newRow("timing on the third line") << QByteArray("1\nnote\n00:00:01,000 --> 00:00:02,000\n") << 1 << QStringLiteral("1");
    // A colon before the milliseconds is not read as a separator.
    QTest::newRow("a colon for the separator") << QByteArray("1\n00:00:01:000 --> 00:00:02:000\n") << 1 << QStringLiteral("1");
    QTest::newRow("a cue without the blank line before it")
        << good + "2\n00:00:03,000 --> 00:00:04,000\ny\n3\n00:00:05,000 --> 00:00:06,000\nz\n" << 5 << QStringLiteral("2");
    // Minutes of 60 are out of range.
    QTest::newRow("minutes of 60") << QByteArray("00:60:01,000 --> 00:00:02,000\n") << 1
                                   << QStringLiteral("00:60:01,000 --> 00:00:02,000");
    // The reported text is the line's bytes read as UTF-8.
    QTest::newRow("the line as its bytes read in UTF-8") << QByteArray("\xc3\xa9t\xc3\xa9\nx\n") << 1 << QStringLiteral("\u00e9t\u00e9");
}

void SrtTest::refusal()
{
    QFETCH(QByteArray, input);
    QFETCH(int, line);
    QFETCH(QString, text);
    const TextCut cut = cutThroughFile(input, {QStringLiteral("00:00:00:000-00:00:10:000")}, ".srt");
    // Every row is refused as an unreadable cue.
    QCOMPARE(int(cut.problem.kind), int(InputProblem::UnreadableCue));
    QCOMPARE(cut.problem.where, qint64(line));
    QCOMPARE(cut.problem.text, text);
}

QTEST_GUILESS_MAIN(SrtTest)
#include "tst_srt.moc"
