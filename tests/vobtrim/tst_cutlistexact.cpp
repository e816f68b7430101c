// Exact times: frame rates as --fps takes them, the one conversion into a format's unit
// (to the nearer unit, halves up), and kept ranges that reach to the end of the input as the
// cut rules see them.
#include "cutlist/cutlist.h"
#include "cutlist/cutplan.h"
#include "cutlist/keptranges.h"

#include <QTest>

class CutListExactTest : public QObject
{
    Q_OBJECT

private slots:
    void readsFrameRates_data();
    void readsFrameRates();
    void convertsToTheNearerUnit_data();
    void convertsToTheNearerUnit();
    void comparesExactly();
    void placesByExactRanges_data();
    void placesByExactRanges();
    void anOpenRangeHoldsEverythingFromItsStart();
};

// Each row gives the text passed to --fps and the rate expected, as a reduced fraction of frames
// over seconds. A frames value of 0 marks text that must be refused.
void CutListExactTest::readsFrameRates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("frames"); // 0: refused
    QTest::addColumn<qint64>("seconds");
    QTest::newRow("integer") << "25" << qint64(25) << qint64(1);
    QTest::newRow("fifty") << "50" << qint64(50) << qint64(1);
    // Decimals near the 1001-ratio rates are read as that exact ratio, and the two-decimal 23.98
    // gives the same 24000/1001 as 23.976.
    QTest::newRow("23.976 is the 1001 ratio") << "23.976" << qint64(24000) << qint64(1001);
    QTest::newRow("23.98 too") << "23.98" << qint64(24000) << qint64(1001);
    QTest::newRow("29.97") << "29.97" << qint64(30000) << qint64(1001);
    QTest::newRow("47.952") << "47.952" << qint64(48000) << qint64(1001);
    QTest::newRow("59.94") << "59.94" << qint64(60000) << qint64(1001);
    QTest::newRow("119.88") << "119.88" << qint64(120000) << qint64(1001);
    QTest::newRow("a ratio, reduced") << "30000/1001" << qint64(30000) << qint64(1001);
    QTest::newRow("a ratio that reduces") << "50/2" << qint64(25) << qint64(1);
    // A decimal that doesn't match one of those rates is kept exactly: 12.5 becomes 25/2, not a
    // rounded value.
    QTest::newRow("another decimal, exactly") << "12.5" << qint64(25) << qint64(2);
    QTest::newRow("zero") << "0" << qint64(0) << qint64(0);
    QTest::newRow("a zero denominator") << "25/0" << qint64(0) << qint64(0);
    QTest::newRow("negative") << "-25" << qint64(0) << qint64(0);
    QTest::newRow("a word") << "pal" << qint64(0) << qint64(0);
    QTest::newRow("empty") << "" << qint64(0) << qint64(0);
    // A trailing blank makes the text unreadable, so the text isn't trimmed before it is read.
    QTest::newRow("a blank after") << "25 " << qint64(0) << qint64(0);
}

// readFrameRate reports acceptance through its return value, and the rate it filled in is only
// checked for accepted rows.
void CutListExactTest::readsFrameRates()
{
    QFETCH(QString, text);
    QFETCH(qint64, frames);
    QFETCH(qint64, seconds);
    FrameRate rate;
    QCOMPARE(readFrameRate(text, rate), frames > 0);
    if (frames > 0) {
        QCOMPARE(rate.frames, frames);
        QCOMPARE(rate.seconds, seconds);
    }
}

// Each row is a time of num/den seconds, converted by unitsOf into units of unitsPerSecond,
// rounded to the nearer unit with halves going up.
void CutListExactTest::convertsToTheNearerUnit_data()
{
    QTest::addColumn<qint64>("num");
    QTest::addColumn<qint64>("den");
    QTest::addColumn<qint64>("unitsPerSecond");
    QTest::addColumn<qint64>("units");
    // 1/2000 s times 1000 is exactly 0.5 ms, which rounds up to 1.
    QTest::newRow("half a ms rounds up") << qint64(1) << qint64(2000) << qint64(1000) << qint64(1);
    // 4999/10000000 s is 0.4999 ms, just under the half, so it rounds down to 0.
    QTest::newRow("just below half a ms rounds down") << qint64(4999) << qint64(10000000) << qint64(1000) << qint64(0);
    QTest::newRow("a third of a second in ms") << qint64(1) << qint64(3) << qint64(1000) << qint64(333);
    QTest::newRow("two thirds in ms") << qint64(2) << qint64(3) << qint64(1000) << qint64(667);
    // 1001/30000 s times 90000 is exactly 3003 ticks, with no rounding needed.
    QTest::newRow("frame 1 at 30000/1001 is 3003 ticks") << qint64(1001) << qint64(30000) << qint64(90000) << qint64(3003);
    QTest::newRow("frame 1 at 30000/1001 is 33.367 ms") << qint64(1001) << qint64(30000) << qint64(1000) << qint64(33);
    // 1001 times 90000 over 24000 is 3753.75, the nearer unit is 3754.
    QTest::newRow("frame 1 at 24000/1001: 3753.75 ticks") << qint64(1001) << qint64(24000) << qint64(90000) << qint64(3754);
    QTest::newRow("frame 1 at 60000/1001: 1501.5 ticks, up") << qint64(1001) << qint64(60000) << qint64(90000) << qint64(1502);
    // 215784 frames is 215999784/30000 s, just under 7200 s. The tick count must come out as
    // exactly 215784 times 3003, with no drift over two hours, and the intermediate product of
    // about 1.9e13 needs 64 bits.
    QTest::newRow("two hours of frames at 30000/1001")
        << qint64(215784 * 1001) << qint64(30000) << qint64(90000) << qint64(215784 * 3003);
}

void CutListExactTest::convertsToTheNearerUnit()
{
    QFETCH(qint64, num);
    QFETCH(qint64, den);
    QFETCH(qint64, unitsPerSecond);
    QFETCH(qint64, units);
    QCOMPARE(unitsOf(exactTime(num, den), unitsPerSecond), units);
}

// exactTime values compare by the value of the fraction, so the ordering is exact where doubles
// could blur a difference of a fraction of a nanosecond.
void CutListExactTest::comparesExactly()
{
    // Frame 1000 at 30000/1001 (33.3667 s) against 33.366666667 s, which lies just past it.
    QVERIFY(exactTime(1001, 30) < exactTime(33366666667, 1000000000));
    QVERIFY(!(exactTime(33366666667, 1000000000) < exactTime(1001, 30)));
    // 2/4 and 1/2 are equal, so equality goes by value, not by the stored numerator and
    // denominator.
    QVERIFY(exactTime(2, 4) == exactTime(1, 2));
    // A difference of 1e-9 s, 999999999/1000000000 against 1/1, still orders correctly.
    QVERIFY(exactTime(999999999, 1000000000) < exactTime(1, 1));
}

// Each row gives the format's units per millisecond, a subtitle's start and end in those units,
// and whether it is kept and where it lands. The placement is checked against two exact ranges:
// frames 300 to 600 and frame 900 on, at 30000/1001.
void CutListExactTest::placesByExactRanges_data()
{
    QTest::addColumn<qint64>("unitsPerMs");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<qint64>("newStart");
    QTest::addColumn<qint64>("newEnd");
    // Kept: frames 300 to 600 at 30000/1001 (10.01 s to 20.02 s), then 900 on to the end.
    QTest::newRow("ticks: the range starts at 900900") << qint64(90) << qint64(900900) << qint64(901000) << true
                                                        << qint64(0) << qint64(100);
    // 900899 ticks is one tick before 10.01 s, so no range holds the subtitle and it is dropped.
    QTest::newRow("ticks: one before") << qint64(90) << qint64(900899) << qint64(901000) << false << qint64(0) << qint64(0);
    // The first range ends at 600 times 1001/30000 = 20.02 s = 1801800 ticks. The subtitle starts
    // inside it, at 1801000 - 900900 = 900100, and its end is clipped to the range's length of
    // 900900.
    QTest::newRow("ticks: clipped at 1801800") << qint64(90) << qint64(1801000) << qint64(1900000) << true
                                               << qint64(900100) << qint64(900900);
    // The open range starts at 30.03 s = 2702700 ticks and follows the first range's 900900 ticks.
    // The end 99000000 lands at 99000000 - 2702700 + 900900 = 97198200, unclipped because the
    // range has no end.
    QTest::newRow("ticks: the open range follows, nothing clipped")
        << qint64(90) << qint64(2702700) << qint64(99000000) << true << qint64(900900) << qint64(97198200);
    QTest::newRow("ms: 10.01 s") << qint64(1) << qint64(10010) << qint64(10020) << true << qint64(0) << qint64(10);
    // 36000000 ms is 10 h. It lands at 36000000 - 30030 + 10010 = 35979980 ms, with the same 500
    // ms length.
    QTest::newRow("ms: the open range far on") << qint64(1) << qint64(36000000) << qint64(36000500) << true
                                               << qint64(35979980) << qint64(35980480);
}

void CutListExactTest::placesByExactRanges()
{
    QFETCH(qint64, unitsPerMs);
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(bool, kept);
    QFETCH(qint64, newStart);
    QFETCH(qint64, newEnd);
    // The last range sets only start and openEnd, with no end, so CutPlan must rely on openEnd
    // rather than on end for that range.
    KeptRange first;
    first.start = exactTime(300 * 1001, 30000);
    first.end = exactTime(600 * 1001, 30000);
    KeptRange last;
    last.start = exactTime(900 * 1001, 30000);
    last.openEnd = true;
    // exactItemsOf turns the kept ranges into the items CutPlan takes, and the plan's unit here is
    // the row's units per ms.
    const CutPlan plan(exactItemsOf({first, last}), unitsPerMs);
    const Placement placement = plan.place(start, end);
    QCOMPARE(placement.kept, kept);
    if (kept) {
        QCOMPARE(placement.start, newStart);
        QCOMPARE(placement.end, newEnd);
    }
}

void CutListExactTest::anOpenRangeHoldsEverythingFromItsStart()
{
    // 10 s to 20 s, then 30 s to the end: the index's times in seconds.
    const QVector<CutRange> ranges = cutRangesOf({QStringLiteral("10/1-20/1"), QStringLiteral("30/1-")});
    // cutRangesOf reads the "num/den-" form, with an empty end standing for an open range.
    const CutRangeFinder finder(ranges);
    QCOMPARE(finder.holderOf(29.999), -1);
    QCOMPARE(finder.holderOf(30.0), 1);
    // 30 days past zero is still held by the open range: it has no upper bound.
    QCOMPARE(finder.holderOf(86400.0 * 30), 1);
    // The duration before the open range is only the first range's 10 s.
    QCOMPARE(finder.durationBefore(1), 10.0);
    // 19.999 s lies inside the first range.
    QCOMPARE(finder.holderOf(19.999), 0);
}

QTEST_APPLESS_MAIN(CutListExactTest)
#include "tst_cutlistexact.moc"
