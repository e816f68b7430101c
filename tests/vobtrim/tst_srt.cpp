// SRT cuts as values: the text of a track and a cut list in, the cut text out, every
// expected byte written out by hand.
#include "text/srt.h"
#include "textcutrun.h"

#include <QTest>

class SrtTest : public QObject
{
    Q_OBJECT

private slots:
    void cut_data();
    void cut();
    void refusal_data();
    void refusal();
};

void SrtTest::cut_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("cutList");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("total");

    const QByteArray three("1\n00:00:01,000 --> 00:00:02,000\none\n\n"
                           "2\n00:00:05,000 --> 00:00:09,000\ntwo\nlines\n\n"
                           "3\n00:00:12,500 --> 00:00:13,000\nthree\n");
    QTest::newRow("ranges in film order")
        << three << QStringLiteral("00:00:00:500-00:00:03:000,00:00:12:000-00:00:20:000")
        << QByteArray("1\n00:00:00,500 --> 00:00:01,500\none\n\n2\n00:00:03,000 --> 00:00:03,500\nthree\n\n") << 2 << 3;
    QTest::newRow("reordered ranges renumber by new start")
        << three << QStringLiteral("00:00:12:000-00:00:20:000,00:00:00:000-00:00:10:000")
        << QByteArray("1\n00:00:00,500 --> 00:00:01,000\nthree\n\n2\n00:00:09,000 --> 00:00:10,000\none\n\n"
                      "3\n00:00:13,000 --> 00:00:17,000\ntwo\nlines\n\n")
        << 3 << 3;
    QTest::newRow("a cue running past its range ends at the cut")
        << three << QStringLiteral("00:00:04:000-00:00:07:250")
        << QByteArray("1\n00:00:01,000 --> 00:00:03,250\ntwo\nlines\n\n") << 1 << 3;
    QTest::newRow("range start holds, range end doesn't")
        << three << QStringLiteral("00:00:05:000-00:00:12:500")
        << QByteArray("1\n00:00:00,000 --> 00:00:04,000\ntwo\nlines\n\n") << 1 << 3;
    QTest::newRow("overlapping ranges: the first in list order keeps")
        << three << QStringLiteral("00:00:04:000-00:00:06:000,00:00:00:000-00:00:20:000")
        << QByteArray("1\n00:00:01,000 --> 00:00:02,000\ntwo\nlines\n\n2\n00:00:03,000 --> 00:00:04,000\none\n\n"
                      "3\n00:00:14,500 --> 00:00:15,000\nthree\n\n")
        << 3 << 3;
    QTest::newRow("keeps nothing") << three << QStringLiteral("00:00:02:000-00:00:05:000") << QByteArray() << 0 << 3;
    QTest::newRow("equal new starts keep input order")
        << QByteArray("1\n00:00:02,000 --> 00:00:03,000\nb\n\n2\n00:00:02,000 --> 00:00:03,000\na\n\n"
                      "3\n00:00:01,000 --> 00:00:03,000\nc\n")
        << QStringLiteral("00:00:00:000-00:00:10:000")
        << QByteArray("1\n00:00:01,000 --> 00:00:03,000\nc\n\n2\n00:00:02,000 --> 00:00:03,000\nb\n\n"
                      "3\n00:00:02,000 --> 00:00:03,000\na\n\n")
        << 3 << 3;
    QTest::newRow("CR LF, blank runs and a last line without its end")
        << QByteArray("\r\n\r\n7\r\n00:00:01,000 --> 00:00:02,000\r\nx\r\n\r\n \t\r\n\r\n9\r\n00:00:03,000 --> 00:00:04,000\r\ny")
        << QStringLiteral("00:00:00:000-00:00:10:000")
        << QByteArray("1\r\n00:00:01,000 --> 00:00:02,000\r\nx\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\ny\r\n\r\n") << 2 << 2;
    QTest::newRow("separator, one-digit hours, position text, no number")
        << QByteArray("0:00:01.000  -->\t0:00:02,000 X1:1 X2:2\n<b>x</b>\n")
        << QStringLiteral("00:00:00:500-00:00:10:000")
        << QByteArray("1\n00:00:00.500  -->\t00:00:01,500 X1:1 X2:2\n<b>x</b>\n\n") << 1 << 1;
    QTest::newRow("an end before its start becomes the start")
        << QByteArray("1\n00:00:05,000 --> 00:00:04,000\nx\n") << QStringLiteral("00:00:01:000-00:00:10:000")
        << QByteArray("1\n00:00:04,000 --> 00:00:04,000\nx\n\n") << 1 << 1;
    QTest::newRow("an arrow in the text is text")
        << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nhere --> there\n00:00:03 --> 00:00:04\n")
        << QStringLiteral("00:00:00:000-00:00:10:000")
        << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nhere --> there\n00:00:03 --> 00:00:04\n\n") << 1 << 1;
    QTest::newRow("many hours are read and kept out of every range")
        << QByteArray("1\n123456789:00:00,000 --> 123456789:00:01,000\nx\n\n2\n10:00:00,000 --> 11:00:00,000\ny\n")
        << QStringLiteral("09:00:00:000-23:00:00:000")
        << QByteArray("1\n01:00:00,000 --> 02:00:00,000\ny\n\n") << 1 << 2;
    QTest::newRow("empty track") << QByteArray("\n\n") << QStringLiteral("00:00:00:000-00:00:10:000") << QByteArray() << 0 << 0;
}

void SrtTest::cut()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, cutList);
    QFETCH(QByteArray, output);
    QFETCH(int, kept);
    QFETCH(int, total);
    const TextCut cut = cutThroughFile(input, cutList.split(QLatin1Char(',')), ".srt");
    QCOMPARE(int(cut.problem.kind), int(InputProblem::None));
    QCOMPARE(cut.text, output);
    QCOMPARE(cut.kept, qint64(kept));
    QCOMPARE(cut.total, qint64(total));
}

void SrtTest::refusal_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");

    const QByteArray good("1\n00:00:01,000 --> 00:00:02,000\nx\n\n");
    QTest::newRow("ten hour digits") << good + "2\n0000000000:00:01,000 --> 00:00:02,000\ny\n" << 5 << QStringLiteral("2");
    QTest::newRow("two-digit milliseconds") << good + "2\n00:00:01,00 --> 00:00:02,000\n" << 5 << QStringLiteral("2");
    QTest::newRow("four-digit milliseconds") << good + "00:00:01,0000 --> 00:00:02,000\n" << 5
                                             << QStringLiteral("00:00:01,0000 --> 00:00:02,000");
    QTest::newRow("text glued to the end time") << good + "\r\n2\r\n00:00:01,000 --> 00:00:02,000x\r\n" << 6 << QStringLiteral("2");
    QTest::newRow("number without timing") << good + "2\n" << 5 << QStringLiteral("2");
    QTest::newRow("timing on the third line") << QByteArray("1\nnote\n00:00:01,000 --> 00:00:02,000\n") << 1 << QStringLiteral("1");
    QTest::newRow("a colon for the separator") << QByteArray("1\n00:00:01:000 --> 00:00:02:000\n") << 1 << QStringLiteral("1");
    QTest::newRow("a cue without the blank line before it")
        << good + "2\n00:00:03,000 --> 00:00:04,000\ny\n3\n00:00:05,000 --> 00:00:06,000\nz\n" << 5 << QStringLiteral("2");
    QTest::newRow("minutes of 60") << QByteArray("00:60:01,000 --> 00:00:02,000\n") << 1
                                   << QStringLiteral("00:60:01,000 --> 00:00:02,000");
    QTest::newRow("the line as its bytes read in UTF-8") << QByteArray("\xc3\xa9t\xc3\xa9\nx\n") << 1 << QStringLiteral("\u00e9t\u00e9");
}

void SrtTest::refusal()
{
    QFETCH(QByteArray, input);
    QFETCH(int, line);
    QFETCH(QString, text);
    const TextCut cut = cutThroughFile(input, {QStringLiteral("00:00:00:000-00:00:10:000")}, ".srt");
    QCOMPARE(int(cut.problem.kind), int(InputProblem::UnreadableCue));
    QCOMPARE(cut.problem.where, qint64(line));
    QCOMPARE(cut.problem.text, text);
}

QTEST_GUILESS_MAIN(SrtTest)
#include "tst_srt.moc"
