// Stage 2 (which entries a cut list keeps) and the refusal of bad cut list items.
#include "cutlist/cutlist.h"
#include "vobsub/linemarks.h"
#include "cutlist/cutlistcheck.h"
#include "indexlines.h"

#include <QTest>

namespace {

QString sizedEntryAt(const QString &timeCode)
{
    return entryAt(timeCode, ", filepos: 2048, size: 2048");
}

} // namespace

class CutListTest : public QObject
{
    Q_OBJECT

private slots:
    void isInCutList_data();
    void isInCutList();
    void markUnneededLines_data();
    void markUnneededLines();
    void cutListProblem_data();
    void cutListProblem();
    void findsWhatTheWalkThroughTheListFinds_data();
    void findsWhatTheWalkThroughTheListFinds();
};

void CutListTest::isInCutList_data()
{
    QTest::addColumn<QString>("cutList");
    QTest::addColumn<QString>("timeCode");
    QTest::addColumn<bool>("held");
    const QString minute2 = QStringLiteral("00:01:00:000-00:02:00:000");
    QTest::newRow("start is held") << minute2 << QStringLiteral("00:01:00:000") << true;
    QTest::newRow("just before the end") << minute2 << QStringLiteral("00:01:59:999") << true;
    QTest::newRow("end is not held") << minute2 << QStringLiteral("00:02:00:000") << false;
    QTest::newRow("before the start") << minute2 << QStringLiteral("00:00:59:999") << false;
    QTest::newRow("blanks around the dash") << QStringLiteral(" 00:01:00:000 - 00:02:00:000 ")
                                            << QStringLiteral("00:01:30:000") << true;
    QTest::newRow("second range") << QStringLiteral("00:01:00:000-00:02:00:000,00:05:00:000-00:05:30:000")
                                   << QStringLiteral("00:05:12:250") << true;
    QTest::newRow("between ranges") << QStringLiteral("00:01:00:000-00:02:00:000,00:05:00:000-00:05:30:000")
                                    << QStringLiteral("00:03:00:000") << false;
    QTest::newRow("reversed range holds nothing") << QStringLiteral("00:02:00:000-00:01:00:000")
                                                  << QStringLiteral("00:01:30:000") << false;
    QTest::newRow("empty range holds nothing") << QStringLiteral("00:01:00:000-00:01:00:000")
                                               << QStringLiteral("00:01:00:000") << false;
}

void CutListTest::isInCutList()
{
    QFETCH(QString, cutList);
    QFETCH(QString, timeCode);
    QFETCH(bool, held);
    QCOMPARE(::isInCutList(sizedEntryAt(timeCode), cutList.split(QLatin1Char(','))), held);
}

void CutListTest::markUnneededLines_data()
{
    QTest::addColumn<QStringList>("cutList");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("marked");
    const QStringList lines{QStringLiteral("size: 720x576"), QStringLiteral("  ") + sizedEntryAt(QStringLiteral("00:01:10:500")),
                            sizedEntryAt(QStringLiteral("00:03:00:000")), QStringLiteral("# timestamp: 00:03:00:000"),
                            sizedEntryAt(QStringLiteral("00:05:12:250")), QString()};
    QTest::newRow("two ranges") << listOf("00:01:00:000-00:02:00:000,00:05:00:000-00:05:30:000") << lines
                                << QStringList{lines.at(0), lines.at(1).trimmed(),
                                               QStringLiteral("#") + lines.at(2), lines.at(3), lines.at(4), QString()};
    QTest::newRow("overlapping ranges mark once") << listOf("00:01:00:000-00:03:00:000,00:02:00:000-00:04:00:000")
                                                  << lines
                                                  << QStringList{lines.at(0), lines.at(1).trimmed(), lines.at(2),
                                                                 lines.at(3), QStringLiteral("#") + lines.at(4), QString()};
    QTest::newRow("reversed range marks every entry")
        << listOf("00:06:00:000-00:00:00:000") << lines
        << QStringList{lines.at(0), QStringLiteral("#") + lines.at(1).trimmed(), QStringLiteral("#") + lines.at(2),
                       lines.at(3), QStringLiteral("#") + lines.at(4), QString()};
    QTest::newRow("empty cut list changes nothing") << QStringList() << lines << lines;
}

void CutListTest::markUnneededLines()
{
    QFETCH(QStringList, cutList);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, marked);
    QCOMPARE(::markUnneededLines(lines, cutList), marked);
}

void CutListTest::cutListProblem_data()
{
    QTest::addColumn<QStringList>("cutList");
    QTest::addColumn<QString>("problem");
    const QString notARange = QStringLiteral("cut list item isn't a range hh:mm:ss:zzz-hh:mm:ss:zzz: ");
    const QString endsBefore = QStringLiteral("cut list item ends before it starts: ");
    QTest::newRow("valid") << listOf("00:01:00:000-00:02:00:000,00:05:00:000-00:05:30:000") << QString();
    QTest::newRow("blanks around the parts") << QStringList{QStringLiteral(" 00:01:00:000 - 00:02:00:000 ")} << QString();
    QTest::newRow("empty range") << listOf("00:01:00:000-00:01:00:000") << QString();
    QTest::newRow("one blank") << QStringList{QStringLiteral(" ")} << notARange + QStringLiteral(" ");
    QTest::newRow("no dash") << listOf("00:01:00:000") << notARange + QStringLiteral("00:01:00:000");
    QTest::newRow("three parts") << listOf("00:01:00:000-00:02:00:000-00:03:00:000")
                                 << notARange + QStringLiteral("00:01:00:000-00:02:00:000-00:03:00:000");
    QTest::newRow("no end") << listOf("00:01:00:000-") << notARange + QStringLiteral("00:01:00:000-");
    QTest::newRow("hour 24") << listOf("23:00:00:000-24:00:00:000") << notARange + QStringLiteral("23:00:00:000-24:00:00:000");
    QTest::newRow("seconds for milliseconds") << listOf("00:01:00-00:02:00") << notARange + QStringLiteral("00:01:00-00:02:00");
    QTest::newRow("ends before it starts") << listOf("00:02:00:000-00:01:59:999")
                                           << endsBefore + QStringLiteral("00:02:00:000-00:01:59:999");
    QTest::newRow("only the first bad item") << listOf("00:01:00:000-00:02:00:000,00:03:00:000-00:02:00:000,x")
                                             << endsBefore + QStringLiteral("00:03:00:000-00:02:00:000");
    QTest::newRow("a later bad item") << listOf("00:01:00:000-00:02:00:000, x - y")
                                      << notARange + QStringLiteral(" x - y");
}

void CutListTest::cutListProblem()
{
    QFETCH(QStringList, cutList);
    QFETCH(QString, problem);
    QCOMPARE(::cutListProblem(cutList), problem);
}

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

void CutListTest::findsWhatTheWalkThroughTheListFinds()
{
    QFETCH(QString, cutList);
    const QVector<CutRange> ranges = cutRangesOf(cutList.split(QLatin1Char(',')));
    const CutRangeFinder finder(ranges);
    // Every start and end, a millisecond either side, and times between and around them.
    QVector<double> times{0.0, 5.0, 17.5, 22.5, 27.5, 37.5, 60.0, -1.0};
    for (const CutRange &range : ranges)
        times << range.start << range.end << range.start - 0.001 << range.end - 0.001 << range.start + 0.001;
    for (const double time : qAsConst(times)) {
        int first = -1;
        double preceding = 0.0;
        for (int i = 0; i < ranges.size() && first < 0; ++i) {
            if (ranges.at(i).holds(time))
                first = i;
            else
                preceding += ranges.at(i).end - ranges.at(i).start;
        }
        const QByteArray at = QByteArray::number(time, 'f', 3);
        QVERIFY2(finder.holderOf(time) == first, at.constData());
        QVERIFY2(finder.durationBefore(finder.holderOf(time)) == preceding, at.constData());
    }
}

QTEST_APPLESS_MAIN(CutListTest)
#include "tst_cutlist.moc"
