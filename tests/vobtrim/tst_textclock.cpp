// Clock times of the text formats read in place: the usual shapes ("00:01:02,345") and the
// rarer ones (no hours, long hours, SRT's short minutes, seconds and fractions) give the same
// fields, every malformed time is refused, and times are written back in the usual shape.
#include "text/textclock.h"

#include <QTest>

// Declaring the pointer type lets a data column carry which clock syntax a row uses. Rows store
// the addresses of srtClock, webVttClock and assClock, so those objects must outlive the test.
Q_DECLARE_METATYPE(const ClockSyntax *)

class TextClockTest : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void refusal_data();
    void refusal();
    void write_data();
    void write();
};

// Each row gives the text, the position `at` where the time begins, the expected milliseconds, the
// byte length of the field from `at`, whether hours were written, and the character before the
// fraction.
void TextClockTest::read_data()
{
    QTest::addColumn<const ClockSyntax *>("syntax");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("at");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("hasHours");
    QTest::addColumn<char>("separator");

    // 1 h + 2 min + 3 s + 456 ms = 3600000 + 120000 + 3000 + 456 = 3723456 ms. The field covers
    // all 12 bytes.
    QTest::newRow("SRT, comma") << &srtClock << QByteArray("01:02:03,456") << 0 << qint64(3723456) << 12 << true << ',';
    QTest::newRow("SRT, full stop") << &srtClock << QByteArray("59:59:59.999") << 0 << qint64(215999999) << 12 << true
                                    << '.';
    // The field starts at 3, after "12 ". Its length of 12 ends it at the space, so " -->" is left
    // to the caller.
    QTest::newRow("SRT, inside a line, then the arrow")
        << &srtClock << QByteArray("12 00:00:07,010 -->") << 3 << qint64(7010) << 12 << true << ',';
    QTest::newRow("SRT, one hour digit") << &srtClock << QByteArray("1:02:03,456") << 0 << qint64(3723456) << 11 << true
                                         << ',';
    QTest::newRow("SRT, three hour digits") << &srtClock << QByteArray("100:00:00,001") << 0 << qint64(360000001) << 13
                                            << true << ',';
    // Nine hour digits are the most SRT accepts; ten are refused in refusal_data. The qint64
    // factor keeps 999999999 × 3600000 from overflowing an int.
    QTest::newRow("SRT, nine hour digits") << &srtClock << QByteArray("999999999:00:00,000") << 0
                                           << qint64(999999999) * 3600000 << 19 << true << ',';
    QTest::newRow("SRT, one-digit minutes and seconds")
        << &srtClock << QByteArray("00:0:3,000 -->") << 0 << qint64(3000) << 10 << true << ',';
    // Two fraction digits count as milliseconds, not hundredths: 5 × 60000 + 1000 + 77 = 301077.
    QTest::newRow("SRT, two fraction digits are milliseconds")
        << &srtClock << QByteArray("00:05:01,77") << 0 << qint64(301077) << 11 << true << ',';
    // 4 s plus one fraction digit read as 1 ms gives 4001. The space after it ends the field at
    // length 7, so "X1:2" is never read.
    QTest::newRow("SRT, one fraction digit is milliseconds")
        << &srtClock << QByteArray("0:0:4.1 X1:2") << 0 << qint64(4001) << 7 << true << '.';
    // One fraction digit that ends exactly at the limit is still a whole field of 10 bytes.
    QTest::newRow("SRT, fraction cut by the limit")
        << &srtClock << QByteArray("00:00:00,0") << 0 << qint64(0) << 10 << true << ',';
    // A letter right after the three fraction digits ends the field rather than refusing it.
    QTest::newRow("SRT, followed by a letter") << &srtClock << QByteArray("00:00:01,000x") << 0 << qint64(1000) << 12
                                               << true << ',';
    QTest::newRow("WebVTT with hours") << &webVttClock << QByteArray("02:00:00.500") << 0 << qint64(7200500) << 12
                                       << true << '.';
    // 12 × 60000 + 34 × 1000 + 567 = 754567 ms. With no hours the field is 9 bytes long.
    QTest::newRow("WebVTT without hours") << &webVttClock << QByteArray("12:34.567") << 0 << qint64(754567) << 9
                                          << false << '.';
    // Reading starts after the '<' at 1, and the length of 9 stops before the '>'.
    QTest::newRow("WebVTT without hours, then a tag end")
        << &webVttClock << QByteArray("<00:01.000>") << 1 << qint64(1000) << 9 << false << '.';
    // ASS fractions are hundredths: .34 is 340 ms, so 62000 + 340 = 62340.
    QTest::newRow("ASS, one hour digit, centiseconds") << &assClock << QByteArray("0:01:02.34") << 0 << qint64(62340)
                                                       << 10 << true << '.';
    // .05 is 50 ms, added to 10 h = 36000000 ms. The trailing comma is not part of the 11-byte
    // field.
    QTest::newRow("ASS, two hour digits") << &assClock << QByteArray("10:00:00.05,") << 0 << qint64(36000050) << 11
                                          << true << '.';
}

// Reads with the limit at the end of the text, then checks that the field records its start, span,
// hour form and separator next to the time.
void TextClockTest::read()
{
    QFETCH(const ClockSyntax *, syntax);
    QFETCH(QByteArray, text);
    QFETCH(int, at);
    QFETCH(qint64, time);
    QFETCH(int, length);
    QFETCH(bool, hasHours);
    QFETCH(char, separator);
    TimeField field;
    QVERIFY(readClockTime(text, at, text.size(), *syntax, field));
    QCOMPARE(field.time, time);
    QCOMPARE(field.at, at);
    QCOMPARE(int(field.length), length);
    QCOMPARE(field.hasHours, hasHours);
    QCOMPARE(field.separator, separator);
}

// A limit of -1 lets the reader see the whole text. A smaller limit hides the bytes past it, even
// when they would complete the time.
void TextClockTest::refusal_data()
{
    QTest::addColumn<const ClockSyntax *>("syntax");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("limit"); // -1: the whole text

    QTest::newRow("60 minutes") << &srtClock << QByteArray("00:60:00,000") << -1;
    QTest::newRow("60 seconds") << &srtClock << QByteArray("00:00:60,000") << -1;
    QTest::newRow("WebVTT, one minute digit") << &webVttClock << QByteArray("00:0:00.000") << -1;
    QTest::newRow("three minute digits") << &srtClock << QByteArray("00:000:00,000") << -1;
    QTest::newRow("ASS, one second digit") << &assClock << QByteArray("0:00:0.00") << -1;
    QTest::newRow("SRT, three second digits") << &srtClock << QByteArray("00:00:000,000") << -1;
    QTest::newRow("SRT, no fraction digit") << &srtClock << QByteArray("00:00:01, -->") << -1;
    QTest::newRow("a letter among the digits") << &srtClock << QByteArray("00:0a:00,000") << -1;
    QTest::newRow("ASS, one fraction digit") << &assClock << QByteArray("0:00:00.0") << -1;
    QTest::newRow("four fraction digits") << &srtClock << QByteArray("00:00:00,0000") << -1;
    QTest::newRow("colon before the fraction") << &srtClock << QByteArray("00:00:00:000") << -1;
    // The size of 12 is given explicitly so the embedded NUL and the three digits after it stay in
    // the array.
    QTest::newRow("NUL before the fraction") << &srtClock << QByteArray("00:00:00\0" "000", 12) << -1;
    QTest::newRow("no hours in SRT") << &srtClock << QByteArray("00:00,000") << -1;
    QTest::newRow("ten hour digits") << &srtClock << QByteArray("1234567890:00:00,000") << -1;
    QTest::newRow("no hour digit") << &srtClock << QByteArray(":00:00,000") << -1;
    // With the limit at 11 only two fraction digits are visible, which WebVTT refuses, even though
    // the third digit sits just beyond the limit.
    QTest::newRow("fraction cut by the limit") << &webVttClock << QByteArray("00:00:00.000") << 11;
    // The limit of 8 ends right after the seconds, so there is no separator and no fraction.
    QTest::newRow("separator cut by the limit") << &srtClock << QByteArray("00:00:00,000") << 8;
    QTest::newRow("comma in WebVTT") << &webVttClock << QByteArray("00:00:00,000") << -1;
    QTest::newRow("WebVTT, two fraction digits") << &webVttClock << QByteArray("00:00.00") << -1;
    QTest::newRow("ASS, three fraction digits") << &assClock << QByteArray("0:00:00.000") << -1;
    QTest::newRow("ASS, no hours") << &assClock << QByteArray("00:00.00") << -1;
    QTest::newRow("empty") << &srtClock << QByteArray() << -1;
}

void TextClockTest::refusal()
{
    QFETCH(const ClockSyntax *, syntax);
    QFETCH(QByteArray, text);
    QFETCH(int, limit);
    TimeField field;
    // A negative limit is replaced by the size of the text.
    QVERIFY(!readClockTime(text, 0, limit < 0 ? text.size() : limit, *syntax, field));
}

// hadHours and separator stand for the field as it was read. The writer follows them, except where
// the time needs more than they allow.
void TextClockTest::write_data()
{
    QTest::addColumn<const ClockSyntax *>("syntax");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<bool>("hadHours");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("SRT, zero") << &srtClock << qint64(0) << true << ',' << QByteArray("00:00:00,000");
    // A time below zero is written as zero.
    QTest::newRow("SRT, below zero") << &srtClock << qint64(-5) << true << ',' << QByteArray("00:00:00,000");
    QTest::newRow("SRT") << &srtClock << qint64(3723456) << true << '.' << QByteArray("01:02:03.456");
    QTest::newRow("SRT, 99 hours") << &srtClock << qint64(99) * 3600000 + 59999 << true << ','
                                   << QByteArray("99:00:59,999");
    // The hours widen past two digits rather than wrap.
    QTest::newRow("SRT, 100 hours") << &srtClock << qint64(360000001) << true << ',' << QByteArray("100:00:00,001");
    QTest::newRow("WebVTT without hours") << &webVttClock << qint64(754567) << false << '.' << QByteArray("12:34.567");
    // The field had no hours, but 3600000 ms is a full hour, so hours are written anyway.
    QTest::newRow("WebVTT without hours, moved past an hour")
        << &webVttClock << qint64(3600000) << false << '.' << QByteArray("01:00:00.000");
    // 62345 ms is 6234.5 hundredths, which rounds up to 6235, written as 1 min 02.35 s.
    QTest::newRow("ASS, halves round up") << &assClock << qint64(62345) << true << '.' << QByteArray("0:01:02.35");
    // 59995 ms is 5999.5 hundredths, which rounds to 6000. The carry moves into the minutes and
    // gives 0:01:00.00.
    QTest::newRow("ASS, rounds into the next second")
        << &assClock << qint64(59995) << true << '.' << QByteArray("0:01:00.00");
    QTest::newRow("ASS, ten hours") << &assClock << qint64(36000050) << true << '.' << QByteArray("10:00:00.05");
}

void TextClockTest::write()
{
    QFETCH(const ClockSyntax *, syntax);
    QFETCH(qint64, time);
    QFETCH(bool, hadHours);
    QFETCH(char, separator);
    QFETCH(QByteArray, written);
    TimeField field;
    field.hasHours = hadHours;
    field.separator = separator;
    // The leading "x" shows that appendClockTime adds to the end of the array and keeps what was
    // already there.
    QByteArray out("x");
    appendClockTime(out, time, field, *syntax);
    QCOMPARE(out, QByteArray("x") + written);
}

QTEST_GUILESS_MAIN(TextClockTest)
#include "tst_textclock.moc"
