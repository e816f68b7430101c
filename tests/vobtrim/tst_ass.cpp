// ASS/SSA cuts as values: only the times of kept events change, events keep their order,
// dropped events go with their line end, and every other line stays; expected bytes by hand.
#include "text/ass.h"
#include "textcutrun.h"

#include <QTest>

namespace {

// The Dialogue line sits under [Script Info], outside the events, and every expected output keeps
// it unchanged.
const QByteArray header("[Script Info]\nScriptType: v4.00+\nDialogue: outside the events, not an event\n\n"
                        "[V4+ Styles]\nFormat: Name, Fontname\nStyle: Default,Arial\n\n");
// Ten columns with Start second, End third and Text last.
const QByteArray format("[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n");

QByteArray dialogue(const char *start, const char *end, const char *text)
{
    // Text is the last column, so commas inside it stay part of the text.
    return QByteArray("Dialogue: 0,") + start + ',' + end + ",Default,,0,0,0,," + text + '\n';
}

} // namespace

class AssTest : public QObject
{
    Q_OBJECT

private slots:
    void cut_data();
    void cut();
    void refusal_data();
    void refusal();
};

void AssTest::cut_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("cutList");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("total");

    // Three events out of time order and a ";" line that is no event; the Comment event counts
    // toward the total of 3.
    const QByteArray events = dialogue("0:00:09.00", "0:00:12.00", "late, with commas") + "; a comment line\n"
                              + "Comment: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,a comment event\n"
                              + dialogue("0:00:05.50", "0:00:06.00", "{\\k20}early");
    // Ranges 9 to 11 s then 0 to 6 s: the first gives 2 s of output, so the late event 9 to 12
    // becomes 0 to 2 (clipped at 11), the comment 1 to 2 becomes 3 to 4 and the early one 5.5 to 6
    // becomes 7.5 to 8, still in file order.
    QTest::newRow("reordering ranges keep the event order")
        << header + format + events << QStringLiteral("00:00:09:000-00:00:11:000,00:00:00:000-00:00:06:000")
        << header + format + dialogue("0:00:00.00", "0:00:02.00", "late, with commas") + "; a comment line\n"
               + "Comment: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,a comment event\n"
               + dialogue("0:00:07.50", "0:00:08.00", "{\\k20}early")
        << 3 << 3;
    // With only 5 to 6 s kept, two events drop, the early one moves back 5 s to 0.5 to 1, and the
    // ";" line stays.
    QTest::newRow("dropped events go, other lines stay")
        << header + format + events << QStringLiteral("00:00:05:000-00:00:06:000")
        << header + format + "; a comment line\n" + dialogue("0:00:00.50", "0:00:01.00", "{\\k20}early") << 1 << 3;
    QTest::newRow("keeps nothing") << header + format + events << QStringLiteral("00:00:20:000-00:00:30:000")
                                   << header + format + "; a comment line\n" << 0 << 3;
    // Milliseconds of the move rounded to centiseconds: 5 ms up, 4 ms down.
    QTest::newRow("half a centisecond rounds up")
        << format + dialogue("0:00:00.01", "0:00:00.02", "x") << QStringLiteral("00:00:00:005-00:00:10:000")
        << format + dialogue("0:00:00.01", "0:00:00.02", "x") << 1 << 1;
    // From 6 ms: 10 - 6 = 4 ms rounds to 0.00 and 20 - 6 = 14 ms to 0.01; from 5 ms, the row
    // above, 5 ms and 15 ms round up to 0.01 and 0.02.
    QTest::newRow("less than half rounds down")
        << format + dialogue("0:00:00.01", "0:00:00.02", "x") << QStringLiteral("00:00:00:006-00:00:10:000")
        << format + dialogue("0:00:00.00", "0:00:00.01", "x") << 1 << 1;
    // The end 9.00 is clipped to the range end, 2.345 s, which rounds to 2.35.
    QTest::newRow("the range end in ms, rounded")
        << format + dialogue("0:00:01.00", "0:00:09.00", "x") << QStringLiteral("00:00:00:000-00:00:02:345")
        << format + dialogue("0:00:01.00", "0:00:02.35", "x") << 1 << 1;
    // Start and End are taken from the Format line, not from fixed places: the first value here is
    // End 3.00; the blank before its comma and the CR LF stay, and "a, b" stays whole as the last
    // column.
    QTest::newRow("columns in another order, blanks around values, CR LF, lower-case section")
        << QByteArray("[events]\r\nFormat: End, Start, Text\r\nDialogue: 0:00:03.00 , 0:00:02.00,a, b\r\n")
        << QStringLiteral("00:00:01:000-00:00:10:000")
        << QByteArray("[events]\r\nFormat: End, Start, Text\r\nDialogue: 0:00:02.00 , 0:00:01.00,a, b\r\n") << 1 << 1;
    // Event a at 1 to 2 s is before 3 s and goes with its lone CR; b and the Comment move back 3
    // s, each keeping its own line end.
    QTest::newRow("lone CRs end lines, each line keeps its end")
        << QByteArray("[Events]\rFormat: Start, End, Text\r\nDialogue: 0:00:01.00,0:00:02.00,a\r"
                      "Dialogue: 0:00:03.00,0:00:04.00,b\rComment: 0:00:05.00,0:00:06.00,c\n")
        << QStringLiteral("00:00:03:000-00:00:10:000")
        << QByteArray("[Events]\rFormat: Start, End, Text\r\nDialogue: 0:00:00.00,0:00:01.00,b\r"
                      "Comment: 0:00:02.00,0:00:03.00,c\n")
        << 2 << 3;
    // 10:00 to 12:00 less 9 h is written 1:00:00.00, one hour digit; y at 1 s falls outside and
    // drops.
    QTest::newRow("hours of several digits, written with what they need")
        << format + dialogue("10:00:00.00", "12:00:00.00", "x") + dialogue("0:00:01.00", "0:00:02.00", "y")
        << QStringLiteral("09:00:00:000-23:00:00:000")
        << format + dialogue("1:00:00.00", "3:00:00.00", "x") << 1 << 2;
    // "Marked=0" fills the first column, margins of four zeros stay as written, and the last line
    // gains no line end.
    QTest::newRow("SSA Marked column, a last line without its end")
        << QByteArray("[Events]\nFormat: Marked, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                      "Dialogue: Marked=0,0:00:04.00,0:00:05.00,Default,,0000,0000,0000,,x")
        << QStringLiteral("00:00:02:000-00:00:10:000")
        << QByteArray("[Events]\nFormat: Marked, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                      "Dialogue: Marked=0,0:00:02.00,0:00:03.00,Default,,0000,0000,0000,,x")
        << 1 << 1;
    // The Dialogue line after [Fonts] is neither counted nor moved: total 0 and the bytes come out
    // unchanged.
    QTest::newRow("a later section ends the events")
        << format + "[Fonts]\n" + dialogue("0:00:01.00", "0:00:02.00", "not an event")
        << QStringLiteral("00:00:05:000-00:00:10:000") << format + "[Fonts]\n" + dialogue("0:00:01.00", "0:00:02.00", "not an event")
        << 0 << 0;
}

void AssTest::cut()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, cutList);
    QFETCH(QByteArray, output);
    QFETCH(int, kept);
    QFETCH(int, total);
    // The cut list string splits at commas into one entry per range.
    const TextCut cut = cutThroughFile(input, cutList.split(QLatin1Char(',')), ".ass");
    QCOMPARE(int(cut.problem.kind), int(InputProblem::None));
    QCOMPARE(cut.text, output);
    QCOMPARE(cut.kept, qint64(kept));
    QCOMPARE(cut.total, qint64(total));
}

void AssTest::refusal_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("line");

    QTest::newRow("an event before the Format line") << QByteArray("[Events]\n") + dialogue("0:00:01.00", "0:00:02.00", "x") << 2;
    QTest::newRow("a Format line without End")
        << QByteArray("[Events]\nFormat: Layer, Start, Text\n") + dialogue("0:00:01.00", "0:00:02.00", "x") << 3;
    QTest::newRow("three fraction digits") << format + dialogue("0:00:01.000", "0:00:02.00", "x") << 3;
    QTest::newRow("one minute digit") << format + dialogue("0:0:01.00", "0:00:02.00", "x") << 3;
    QTest::newRow("too few columns") << format + "Dialogue: 0,0:00:01.00\n" << 3;
    QTest::newRow("ten hour digits") << format + dialogue("0:00:01.00", "1234567890:00:02.00", "x") << 3;
    QTest::newRow("text after the time") << format + dialogue("0:00:01.00 x", "0:00:02.00", "x") << 3;
}

void AssTest::refusal()
{
    QFETCH(QByteArray, input);
    QFETCH(int, line);
    const TextCut cut = cutThroughFile(input, {QStringLiteral("00:00:00:000-00:00:10:000")}, ".ass");
    QCOMPARE(int(cut.problem.kind), int(InputProblem::UnreadableCue));
    QCOMPARE(cut.problem.where, qint64(line));
    // The reported text must equal the whole faulty line without its "\n", taken from the input
    // split at line ends.
    QCOMPARE(cut.problem.text.toUtf8(), input.split('\n').at(line - 1));
}

QTEST_GUILESS_MAIN(AssTest)
#include "tst_ass.moc"
