// Stage 5: kept entries move onto the cut film's time line, marked ones go.
#include "indexlines.h"
#include "vobsub/timestamps.h"

#include <QTest>

// Each *_data slot fills a table whose rows the slot of the same name runs once each, fetching the
// columns by name.
class TimestampsTest : public QObject
{
    Q_OBJECT

private slots:
    void adjustTimestamps_data();
    void adjustTimestamps();
    void findCutRange_data();
    void findCutRange();
};

void TimestampsTest::adjustTimestamps_data()
{
    QTest::addColumn<QStringList>("cutList");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("adjusted");
    // kept1 and kept2 fall in the first and second ranges of the first row; marked begins with
    // "#timestamp", and no adjusted list holds it, so the line is dropped whatever its time.
    const QString kept1 = entryAt(QStringLiteral("00:01:10:500"));
    const QString marked = QStringLiteral("#timestamp: 00:03:00:000, filepos: 2048, size: 2048");
    const QString kept2 = entryAt(QStringLiteral("00:05:12:250"), ", filepos: 000000800");
    const QStringList lines{QStringLiteral("# VobSub index file"), kept1, marked, kept2, QString()};

    // A kept time becomes its offset into its range plus the lengths of the ranges listed before
    // it: 00:05:12:250 is 12.25 s into the second range, after the first range's 60 s, so it
    // becomes 00:01:12:250; the header and the empty line pass through.
    QTest::newRow("ranges in film order")
        << listOf("00:01:00:000-00:02:00:000,00:05:00:000-00:05:30:000") << lines
        << QStringList{lines.at(0), entryAt(QStringLiteral("00:00:10:500")),
                       entryAt(QStringLiteral("00:01:12:250"), ", filepos: 000000800"), QString()};
    // Order in the list, not in the film, sets the preceding length: 00:01:10:500 is 10.5 s into a
    // range listed after the 30 s one, so it becomes 40.5 s.
    QTest::newRow("ranges out of film order")
        << listOf("00:05:00:000-00:05:30:000,00:01:00:000-00:02:00:000") << lines
        << QStringList{lines.at(0), entryAt(QStringLiteral("00:00:40:500")),
                       entryAt(QStringLiteral("00:00:12:250"), ", filepos: 000000800"), QString()};
    // 00:03:20:000 lies outside the first range, so the second range decides: 80 s into it after
    // 120 s gives 200 s, which by chance is its old time.
    QTest::newRow("overlapping: first range in list order decides")
        << listOf("00:01:00:000-00:03:00:000,00:02:00:000-00:04:00:000")
        << QStringList{entryAt(QStringLiteral("00:02:30:000")), entryAt(QStringLiteral("00:03:20:000"))}
        << QStringList{entryAt(QStringLiteral("00:01:30:000")), entryAt(QStringLiteral("00:03:20:000"))};
    // A range's start belongs to it: 00:05:00:000 is 0 s into the second range, plus 60 s.
    QTest::newRow("at a range's start")
        << listOf("00:01:00:000-00:02:00:000,00:05:00:000-00:05:30:000")
        << QStringList{entryAt(QStringLiteral("00:01:00:000")), entryAt(QStringLiteral("00:05:00:000"))}
        << QStringList{entryAt(QStringLiteral("00:00:00:000")), entryAt(QStringLiteral("00:01:00:000"))};
    // With no ranges, a line comes back unchanged.
    QTest::newRow("empty cut list only rewrites") << QStringList() << QStringList{kept1} << QStringList{kept1};
    // Only lines that begin exactly with "#time" are dropped; "# time", with a space, stays.
    QTest::newRow("every #time line goes, other comments stay")
        << listOf("00:00:00:000-01:00:00:000")
        << QStringList{QStringLiteral("#timeline"), QStringLiteral("# time"), QStringLiteral("timestamps are below")}
        << QStringList{QStringLiteral("# time"), QStringLiteral("timestamps are below")};
    // The time after "timestamp:" is replaced in place; the spaces around it and the later time on
    // the line are left as they were.
    QTest::newRow("only the field changes, blanks kept")
        << listOf("00:01:00:000-00:02:00:000")
        << QStringList{QStringLiteral("timestamp:  00:01:10:500 , filepos: 000000000, was 00:01:10:500")}
        << QStringList{QStringLiteral("timestamp:  00:00:10:500 , filepos: 000000000, was 00:01:10:500")};
    // An unreadable time is -3661.001 s: no range holds it, 60 s precede, still negative.
    QTest::newRow("empty field gets one time code")
        << listOf("00:01:00:000-00:02:00:000") << QStringList{QStringLiteral("timestamp: , filepos: 000000000")}
        << QStringList{QStringLiteral("timestamp: 00:00:00:000, filepos: 000000000")};
    // Four 23 h ranges come before the last one, so 30 min into it lands at 92 h 30 min: hours run
    // past 24 without wrapping.
    QTest::newRow("more than 24 hours")
        << listOf("00:00:00:000-23:00:00:000,00:00:00:000-23:00:00:000,00:00:00:000-23:00:00:000,"
                  "00:00:00:000-23:00:00:000,23:00:00:000-23:59:59:999")
        << QStringList{entryAt(QStringLiteral("23:30:00:000"))}
        << QStringList{entryAt(QStringLiteral("92:30:00:000"))};
}

void TimestampsTest::adjustTimestamps()
{
    QFETCH(QStringList, cutList);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, adjusted);
    // The :: is needed because the slot of the same name hides the free function.
    QCOMPARE(::adjustTimestamps(lines, cutList), adjusted);
}

void TimestampsTest::findCutRange_data()
{
    QTest::addColumn<QStringList>("cutList");
    QTest::addColumn<QString>("timeCode");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("precedingDuration");
    const QStringList twoRanges = listOf("00:01:00:000-00:02:00:000,00:05:00:000-00:05:30:000");
    QTest::newRow("first range") << twoRanges << QStringLiteral("00:01:10:500") << 60.0 << 0.0;
    QTest::newRow("second range") << twoRanges << QStringLiteral("00:05:12:250") << 300.0 << 60.0;
    // With no range holding the time, the start is 0 and the preceding length is that of all the
    // ranges, 60 + 30 = 90 s.
    QTest::newRow("no range: sum of all") << twoRanges << QStringLiteral("00:03:00:000") << 0.0 << 90.0;
    // Each range counts end minus start, so a range whose end comes first counts -60 s.
    QTest::newRow("reversed range before counts negative")
        << listOf("00:02:00:000-00:01:00:000,00:05:00:000-00:05:30:000") << QStringLiteral("00:05:00:000") << 300.0
        << -60.0;
}

void TimestampsTest::findCutRange()
{
    QFETCH(QStringList, cutList);
    QFETCH(QString, timeCode);
    QFETCH(double, start);
    QFETCH(double, precedingDuration);
    // The seed is a value no row expects, so the check shows that findCutRange sets the value
    // rather than adding to it.
    double preceding = 12345.0;
    // entryAt turns the bare time code into an index entry line, which findCutRange reads.
    QCOMPARE(::findCutRange(entryAt(timeCode), cutList, preceding), start);
    QCOMPARE(preceding, precedingDuration);
}

QTEST_APPLESS_MAIN(TimestampsTest)
#include "tst_timestamps.moc"
