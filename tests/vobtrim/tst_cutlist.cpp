// The refusal of bad cut list items and the search for the range that holds a time.
#include "cutlist/cutlist.h"
#include "cutlist/cutlistcheck.h"
#include "indexlines.h"

#include <QTest>

class CutListTest : public QObject
{
    Q_OBJECT

private slots:
    void cutListProblem_data();
    void cutListProblem();
    void findsWhatTheWalkThroughTheListFinds_data();
    void findsWhatTheWalkThroughTheListFinds();
};

// Each row pairs a list of items with the one message cutListProblem must return; an empty QString
// means the list is accepted. A refusal is a fixed prefix followed by the offending item exactly
// as it was passed in, blanks included, so the "one blank" row expects the prefix followed by a
// single space.
void CutListTest::cutListProblem_data()
{
    QTest::addColumn<QStringList>("cutList");
    QTest::addColumn<QString>("problem");
    const QString notARange = QStringLiteral("cut list item isn't a range hh:mm:ss:zzz-hh:mm:ss:zzz: ");
    const QString endsBefore = QStringLiteral("cut list item ends before it starts: ");
    QTest::newRow("valid") << listOf("00:01:00:000-00:02:00:000,00:05:00:000-00:05:30:000") << QString();
    QTest::newRow("blanks around the parts") << QStringList{QStringLiteral(" 00:01:00:000 - 00:02:00:000 ")} << QString();
    // An item whose start equals its end is accepted here, not refused; CutPlanTest shows that
    // such a range simply holds nothing.
    QTest::newRow("empty range") << listOf("00:01:00:000-00:01:00:000") << QString();
    QTest::newRow("one blank") << QStringList{QStringLiteral(" ")} << notARange + QStringLiteral(" ");
    QTest::newRow("no dash") << listOf("00:01:00:000") << notARange + QStringLiteral("00:01:00:000");
    QTest::newRow("three parts") << listOf("00:01:00:000-00:02:00:000-00:03:00:000")
                                 << notARange + QStringLiteral("00:01:00:000-00:02:00:000-00:03:00:000");
    QTest::newRow("no end") << listOf("00:01:00:000-") << notARange + QStringLiteral("00:01:00:000-");
    // Hour 24 is refused as not being a range at all, rather than as an out-of-order item, while
    // 23:59:59:999 is accepted.
    QTest::newRow("hour 24") << listOf("23:00:00:000-24:00:00:000") << notARange + QStringLiteral("23:00:00:000-24:00:00:000");
    // Three colon fields are refused: a time needs all four fields, hours, minutes, seconds and
    // milliseconds.
    QTest::newRow("seconds for milliseconds") << listOf("00:01:00-00:02:00") << notARange + QStringLiteral("00:01:00-00:02:00");
    QTest::newRow("ends before it starts") << listOf("00:02:00:000-00:01:59:999")
                                           << endsBefore + QStringLiteral("00:02:00:000-00:01:59:999");
    // Only the first bad item in list order is reported. The trailing "x" never appears in the
    // expected message, so checking stops at the first problem.
    QTest::newRow("only the first bad item") << listOf("00:01:00:000-00:02:00:000,00:03:00:000-00:02:00:000,x")
                                             << endsBefore + QStringLiteral("00:03:00:000-00:02:00:000");
    // The expected item keeps its leading blank, so the item is reported exactly as listOf
    // produced it, without trimming.
    QTest::newRow("a later bad item") << listOf("00:01:00:000-00:02:00:000, x - y")
                                      << notARange + QStringLiteral(" x - y");
}

void CutListTest::cutListProblem()
{
    QFETCH(QStringList, cutList);
    QFETCH(QString, problem);
    QCOMPARE(::cutListProblem(cutList), problem);
}

// These rows carry no expected values. The test works them out with a plain walk through the list,
// and the rows only supply awkward orders: descending, touching, overlapping, nested, duplicated,
// and with empty or reversed ranges in between.
void CutListTest::findsWhatTheWalkThroughTheListFinds_data()
{
    QTest::addColumn<QString>("cutList");
    QTest::newRow("ascending") << QStringLiteral("00:00:10:000-00:00:20:000,00:00:30:000-00:00:40:000");
    QTest::newRow("touching") << QStringLiteral("00:00:10:000-00:00:20:000,00:00:20:000-00:00:30:000");
    QTest::newRow("descending") << QStringLiteral("00:00:30:000-00:00:40:000,00:00:10:000-00:00:20:000");
    QTest::newRow("overlapping") << QStringLiteral("00:00:10:000-00:00:30:000,00:00:20:000-00:00:40:000");
    QTest::newRow("nested, outer last") << QStringLiteral("00:00:15:000-00:00:20:000,00:00:10:000-00:00:40:000");
    QTest::newRow("the same range twice") << QStringLiteral("00:00:10:000-00:00:20:000,00:00:10:000-00:00:20:000");
    QTest::newRow("empty and reversed ranges between")
        << QStringLiteral("00:00:30:000-00:00:40:000,00:00:35:000-00:00:35:000,00:00:25:000-00:00:12:000,"
                          "00:00:10:000-00:00:20:000");
    QTest::newRow("one range") << QStringLiteral("00:00:10:000-00:00:20:000");
}

// The test checks CutRangeFinder against the linear reference below for each probe time, so any
// search structure inside the finder must give the same answers as scanning the list from the
// front.
void CutListTest::findsWhatTheWalkThroughTheListFinds()
{
    QFETCH(QString, cutList);
    const QVector<CutRange> ranges = cutRangesOf(cutList.split(QLatin1Char(',')));
    const CutRangeFinder finder(ranges);
    // Every start and end, a millisecond either side, and times between and around them.
    QVector<double> times{0.0, 5.0, 17.5, 22.5, 27.5, 37.5, 60.0, -1.0};
    // For each range, the probes are its start, its end, and 1 ms either side of the start and 1
    // ms before the end, so the inclusive start and the exclusive end are both tested.
    for (const CutRange &range : ranges)
        times << range.start << range.end << range.start - 0.001 << range.end - 0.001 << range.start + 0.001;
    for (const double time : qAsConst(times)) {
        int first = -1;
        double preceding = 0.0;
        // The reference finds the first range in list order that holds the time, summing the
        // lengths of the ranges before it. In "descending" at 15.0, range 0 (30 to 40) misses and
        // adds 10, then range 1 holds the time, giving first = 1 and preceding = 10. When no range
        // holds the time, first stays -1 and preceding is the total of every length.
        for (int i = 0; i < ranges.size() && first < 0; ++i) {
            if (ranges.at(i).holds(time))
                first = i;
            else
                preceding += ranges.at(i).end - ranges.at(i).start;
        }
        // The time, printed with three decimals, is the failure message, so a failing probe can be
        // identified.
        const QByteArray at = QByteArray::number(time, 'f', 3);
        QVERIFY2(finder.holderOf(time) == first, at.constData());
        // The durations are compared with == and no tolerance, so durationBefore must reproduce
        // the same double sum as the walk, and durationBefore(-1) must give the total of every
        // length.
        QVERIFY2(finder.durationBefore(finder.holderOf(time)) == preceding, at.constData());
    }
}

QTEST_APPLESS_MAIN(CutListTest)
#include "tst_cutlist.moc"
