// The rule every one-file format cuts by: which subtitles a cut list keeps and where they go,
// in the format's own unit, with literal expectations.
#include "cutlist/cutplan.h"

#include <QTest>

class CutPlanTest : public QObject
{
    Q_OBJECT

private slots:
    void placesSubtitlesByTheFirstRangeThatHoldsThem_data();
    void placesSubtitlesByTheFirstRangeThatHoldsThem();
    void cutListTimeCodesAreExactMilliseconds_data();
    void cutListTimeCodesAreExactMilliseconds();
};

// Each row gives a cut list, the format's units per ms, a subtitle's start and end in those units,
// and the expected kept flag, range index and new times. The index is -1 when the subtitle is
// dropped.
void CutPlanTest::placesSubtitlesByTheFirstRangeThatHoldsThem_data()
{
    QTest::addColumn<QString>("cutList");
    QTest::addColumn<qint64>("unitsPerMs");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<int>("range");
    QTest::addColumn<qint64>("newStart");
    QTest::addColumn<qint64>("newEnd");

    const QString two = QStringLiteral("00:01:00:000-00:02:00:000,00:05:00:000-00:05:30:000");
    // A range's start is held: 60000 ms at the start of range 0 lands at 0.
    QTest::newRow("start of a range is kept") << two << qint64(1) << qint64(60000) << qint64(61000) << true << 0
                                              << qint64(0) << qint64(1000);
    // A range's end is not held, so ranges are half-open and 120000 belongs to neither range.
    QTest::newRow("end of a range is not") << two << qint64(1) << qint64(120000) << qint64(121000) << false << -1
                                           << qint64(0) << qint64(0);
    // 312250 is 12250 ms into the second range, placed after the first range's 60000 ms: 72250.
    QTest::newRow("second range follows the first's length")
        << two << qint64(1) << qint64(312250) << qint64(313000) << true << 1 << qint64(72250) << qint64(73000);
    // An end past the holding range, 125000 against 120000, is clipped to that range's end, 60000
    // after the move.
    QTest::newRow("end held at the end of its range")
        << two << qint64(1) << qint64(119000) << qint64(125000) << true << 0 << qint64(59000) << qint64(60000);
    // An end before the start is raised to the start, so both land at 1000.
    QTest::newRow("end before start becomes the start")
        << two << qint64(1) << qint64(61000) << qint64(50000) << true << 0 << qint64(1000) << qint64(1000);
    QTest::newRow("between ranges is dropped") << two << qint64(1) << qint64(180000) << qint64(181000) << false << -1
                                               << qint64(0) << qint64(0);
    const QString reordering = QStringLiteral("00:05:00:000-00:05:30:000,00:01:00:000-00:02:00:000");
    // The output follows list order, not time order. Range 0 here is 5:00 to 5:30, so 300500 lands
    // at 500.
    QTest::newRow("a later range listed first comes first")
        << reordering << qint64(1) << qint64(300500) << qint64(301000) << true << 0 << qint64(500) << qint64(1000);
    // Listed second, 1:00 to 2:00 is placed after the first item's 30000 ms.
    QTest::newRow("an earlier range listed second comes after it")
        << reordering << qint64(1) << qint64(60000) << qint64(61000) << true << 1 << qint64(30000) << qint64(31000);
    const QString overlapping = QStringLiteral("00:01:00:000-00:03:00:000,00:02:00:000-00:04:00:000");
    // 150000 ms lies in both ranges; the first listed one (60000 to 180000) takes it, at 90000.
    QTest::newRow("overlap: the first range in list order holds it")
        << overlapping << qint64(1) << qint64(150000) << qint64(151000) << true << 0 << qint64(90000)
        << qint64(91000);
    // 190000 lies only in range 1 (120000 to 240000): 70000 in, after range 0's full 120000, gives
    // 190000. The overlapping stretch is placed twice.
    QTest::newRow("overlap: past the first range, the second holds it")
        << overlapping << qint64(1) << qint64(190000) << qint64(191000) << true << 1 << qint64(190000)
        << qint64(191000);
    QTest::newRow("empty range keeps nothing") << QStringLiteral("00:01:00:000-00:01:00:000") << qint64(1)
                                               << qint64(60000) << qint64(61000) << false << -1 << qint64(0)
                                               << qint64(0);
    // 90 kHz ticks: 00:01:00:001 is 5,400,090 ticks.
    QTest::newRow("ticks: one tick before the range")
        << two << qint64(90) << qint64(5399999) << qint64(5500000) << false << -1 << qint64(0) << qint64(0);
    // The range starts at 60001 ms times 90 = 5400090 ticks, so 5400091 lands at 1 and 5400500 at
    // 410.
    QTest::newRow("ticks: exact move")
        << QStringLiteral("00:01:00:001-00:02:00:000") << qint64(90) << qint64(5400091) << qint64(5400500) << true
        << 0 << qint64(1) << qint64(410);
    // 10 h is 3240000000 ticks, past 32 bits. The subtitle at 11 h lands 324000000 ticks into the
    // range.
    QTest::newRow("ticks: hours") << QStringLiteral("10:00:00:000-13:00:00:000") << qint64(90)
                                  << qint64(3564000000) << qint64(3564090000) << true << 0 << qint64(324000000)
                                  << qint64(324090000);
}

void CutPlanTest::placesSubtitlesByTheFirstRangeThatHoldsThem()
{
    QFETCH(QString, cutList);
    QFETCH(qint64, unitsPerMs);
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(bool, kept);
    QFETCH(int, range);
    QFETCH(qint64, newStart);
    QFETCH(qint64, newEnd);
    // CutPlan takes the raw items, split at commas, and converts them itself.
    const CutPlan plan(cutList.split(QLatin1Char(',')), unitsPerMs);
    const Placement placement = plan.place(start, end);
    QCOMPARE(placement.kept, kept);
    QCOMPARE(placement.range, range);
    if (kept) {
        QCOMPARE(placement.start, newStart);
        QCOMPARE(placement.end, newEnd);
    }
}

// cutListMilliseconds turns a time code into an integer count of ms, with no rounding.
void CutPlanTest::cutListTimeCodesAreExactMilliseconds_data()
{
    QTest::addColumn<QString>("timeCode");
    QTest::addColumn<qint64>("ms");
    QTest::newRow("zero") << QStringLiteral("00:00:00:000") << qint64(0);
    QTest::newRow("one ms") << QStringLiteral("00:00:00:001") << qint64(1);
    QTest::newRow("odd ms") << QStringLiteral("00:00:01:001") << qint64(1001);
    // 23 h, 59 min and 59.999 s are 82800000 + 3540000 + 59999 = 86399999 ms.
    QTest::newRow("last of a day") << QStringLiteral("23:59:59:999") << qint64(86399999);
    QTest::newRow("every field") << QStringLiteral("01:02:03:004") << qint64(3723004);
}

void CutPlanTest::cutListTimeCodesAreExactMilliseconds()
{
    QFETCH(QString, timeCode);
    QFETCH(qint64, ms);
    QCOMPARE(cutListMilliseconds(timeCode), ms);
}

QTEST_APPLESS_MAIN(CutPlanTest)
#include "tst_cutplan.moc"
