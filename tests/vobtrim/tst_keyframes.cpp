// Key frame lists in each form read into times, and kept ranges moved to them as the video's
// cutter moved its cuts, with the lines that tell what moved.
#include "cutlist/keyframes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each bound becomes an exact time over a denominator of 1000, so 10500 ms is 10500/1000 s;
// openEnd marks a range that runs to the end.
KeptRange range(qint64 startMs, qint64 endMs, bool openEnd = false)
{
    KeptRange kept;
    kept.start = exactTime(startMs, 1000);
    kept.end = exactTime(endMs, 1000);
    kept.openEnd = openEnd;
    return kept;
}

} // namespace

// Three table-driven checks: the times read from each form of key frame list, the single refusal
// line for a list that can't be used, and kept ranges snapped back or forward to a fixed set of
// key frames.
class KeyFramesTest : public QObject
{
    Q_OBJECT

private slots:
    void readsEachForm_data();
    void readsEachForm();
    void refusesWithOneLine_data();
    void refusesWithOneLine();
    void snapsToTheKeyFrames_data();
    void snapsToTheKeyFrames();

private:
    QString written(const QByteArray &content);
    QTemporaryDir folder;
};

// Every row writes to the same file name, which holds a space, and truncates what an earlier row
// left. A failed write ends the whole run with qFatal, since no row could then be checked.
QString KeyFramesTest::written(const QByteArray &content)
{
    const QString path = QDir(folder.path()).filePath(QStringLiteral("key frames.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        qFatal("can't write %s", qPrintable(path));
    return path;
}

void KeyFramesTest::readsEachForm_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("fps");
    QTest::addColumn<QString>("times"); // reduced fractions of seconds, ascending

    // Duplicates are dropped and the times sorted: 10.5 s appears twice but is read once as 21/2,
    // and 00:01:00.040 is 60.04 s, which reduces from 6004/100 to 1501/25.
    QTest::newRow("one time a line, unsorted, a comment, CR LF and a BOM")
        << QByteArray("\xEF\xBB\xBF# key frames\r\n10.5\r\n0\r\n\r\n00:01:00.040\r\n10.5\r\n") << QString()
        << "0/1 21/2 1501/25";
    // Only lines whose flag field holds a K count, so 0.000000 and 2.000000 give 0/1 and 2/1, and
    // the other three lines are skipped.
    QTest::newRow("a prober's packets: only the K lines")
        << QByteArray("0.000000,K__\n0.040000,___\n0.080000,__\n2.000000,K_\n2.040000,_D_\n") << QString()
        << "0/1 2/1";
    // The first field is the time, and tabs separate fields as well as spaces: 1.001 s is
    // 1001/1000 and 2.002 s reduces to 1001/500.
    QTest::newRow("the frame scanner's list: further fields ignored")
        << QByteArray("0.000000 0 0 I\n1.001000 30 81920 I\n2.002000\t60\t163840\tIDR\n") << QString()
        << "0/1 1001/1000 1001/500";
    // The file's own rate wins over the 25 passed in, and 29.97 is read as 30000/1001. Frame 30 is
    // then 30·1001/30000 = 1001/1000 s and frame 300 is 1001/100 s.
    QTest::newRow("a subtitle editor's list at its own rate")
        << QByteArray("# keyframe format v1\nfps 29.97\n0\n30\n300\n") << QStringLiteral("25")
        << "0/1 1001/1000 1001/100";
    // A file rate of 0 falls back to the given rate: frame 24 at 24000/1001 is 24·1001/24000 =
    // 1001/1000 s, and frame 48 is 1001/500 s.
    QTest::newRow("a subtitle editor's list at fps 0 takes --fps")
        << QByteArray("# keyframe format v1\nfps 0\n24\n48\n") << QStringLiteral("24000/1001") << "1001/1000 1001/500";
}

void KeyFramesTest::readsEachForm()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, fps);
    QFETCH(QString, times);
    // A default FrameRate stands for no --fps. Only rows with an fps string fill it, and the
    // string must parse.
    FrameRate rate;
    if (!fps.isEmpty())
        QVERIFY(readFrameRate(fps, rate));
    const KeyFrameReading reading = readKeyFrames(written(content), rate);
    // An empty refusal means the list was read. The times must then come out reduced and ascending
    // to match the expected text.
    QCOMPARE(reading.refusal, QString());
    QStringList read;
    for (const ExactTime &time : reading.times)
        read.append(QStringLiteral("%1/%2").arg(time.num).arg(time.den));
    QCOMPARE(read.join(QLatin1Char(' ')), times);
}

void KeyFramesTest::refusesWithOneLine_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("line"); // %1: the path
    // Lines count from 1, and the CR LF is not part of the shown line.
    QTest::newRow("an unreadable time") << QByteArray("1.0\r\nabc K\r\n") << "Key frames %1 have an unreadable line 2: abc K";
    // The bell and escape bytes appear as \x07 and \x1B, as lineExcerpt shows them, so the refusal
    // can't act on a terminal.
    QTest::newRow("a bell and an escape, shown as bytes")
        << QByteArray("1.0\n\a2.0 \x1b]0;x\n") << "Key frames %1 have an unreadable line 2: \\x072.0 \\x1B]0;x";
    QTest::newRow("no key frame among the packets") << QByteArray("0.0,__\n1.0,_D\n") << "Key frames %1 hold no key frame.";
    QTest::newRow("an empty list") << QByteArray() << "Key frames %1 hold no key frame.";
    // A frame-number list with fps 0 refuses when no rate is passed. Every row here passes an
    // empty FrameRate.
    QTest::newRow("frame numbers without a rate") << QByteArray("# keyframe format v1\nfps 0\n5\n")
                                                  << "Key frames %1 count frames: give the frame rate with --fps.";
    QTest::newRow("an editor's list without its fps line") << QByteArray("# keyframe format v1\n5\n")
                                                           << "Key frames %1 have an unreadable line 2: 5";
}

void KeyFramesTest::refusesWithOneLine()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, line);
    const QString path = written(content);
    // The path is put into the expected line with arg, so the refusal must name the very path it
    // was given.
    QCOMPARE(readKeyFrames(path, FrameRate()).refusal, line.arg(path));
}

void KeyFramesTest::snapsToTheKeyFrames_data()
{
    QTest::addColumn<QString>("ranges"); // start-end in ms; "start-" an open end
    QTest::addColumn<bool>("after");
    QTest::addColumn<QString>("snapped");
    QTest::addColumn<QStringList>("lines");

    // Three ranges, the last with an open end, snapped against key frames every 2 s from 10 s to
    // 52 s.
    const QString three = QStringLiteral("10500-20000 30000-45000 51000-");
    // Before: each start moves back to the key frame at or before it, so 10.5 s goes to 10 s and
    // 51 s to 50 s. Range 2 starts on a key frame and gets no line.
    QTest::newRow("before: starts move back, ends stay")
        << three << false << QStringLiteral("10000-20000 30000-45000 50000-")
        << QStringList{QStringLiteral("Range 1 starts at key frame: 00:00:10:000-00:00:20:000 (asked 00:00:10:500-00:00:20:000)."),
                       QStringLiteral("Range 3 starts at key frame: 00:00:50:000-end (asked 00:00:51:000-end).")};
    // After: starts and ends move forward, so 10.5 s goes to 12 s, 45 s to 46 s and 51 s to 52 s.
    // Range 2 gets a line because its end moved, though its start did not.
    QTest::newRow("after: starts and ends move forward, an open end stays")
        << three << true << QStringLiteral("12000-20000 30000-46000 52000-")
        << QStringList{QStringLiteral("Range 1 starts at key frame: 00:00:12:000-00:00:20:000 (asked 00:00:10:500-00:00:20:000)."),
                       QStringLiteral("Range 2 starts at key frame: 00:00:30:000-00:00:46:000 (asked 00:00:30:000-00:00:45:000)."),
                       QStringLiteral("Range 3 starts at key frame: 00:00:52:000-end (asked 00:00:51:000-end).")};
    // 5 s and 8 s both move to the first key frame at 10 s. The empty range is dropped but still
    // reported. 60 s and 70 s lie past the last key frame at 52 s, so they stay and get no line.
    QTest::newRow("a range that becomes empty goes; no key frame after: the time stays")
        << QStringLiteral("5000-8000 60000-70000") << true << QStringLiteral("60000-70000")
        << QStringList{QStringLiteral("Range 1 starts at key frame: 00:00:10:000-00:00:10:000 (asked 00:00:05:000-00:00:08:000).")};
    // In before mode, 5 s has no key frame at or before it, so the range is kept as asked and no
    // line is written.
    QTest::newRow("before: a start before the first key frame stays")
        << QStringLiteral("5000-8000") << false << QStringLiteral("5000-8000") << QStringList();
}

void KeyFramesTest::snapsToTheKeyFrames()
{
    QFETCH(QString, ranges);
    QFETCH(bool, after);
    QFETCH(QString, snapped);
    QFETCH(QStringList, lines);
    QVector<KeptRange> asked;
    for (const QString &pair : ranges.split(QLatin1Char(' '))) {
        const QStringList ends = pair.split(QLatin1Char('-'));
        // Each "start-end" pair is split on '-', and an empty end field marks the range as open.
        asked.append(range(ends.at(0).toLongLong(), ends.at(1).toLongLong(), ends.at(1).isEmpty()));
    }
    // Key frames every 2 s from 10 s to 52 s.
    QVector<ExactTime> keyFrames;
    // 22 key frames: 10, 12, … 52 s.
    for (int s = 10; s <= 52; s += 2)
        keyFrames.append(exactTime(s, 1));
    const SnappedRanges result = snapToKeyFrames(asked, keyFrames, after ? SnapMode::After : SnapMode::Before);
    QCOMPARE(result.lines, lines);
    QStringList moved;
    // The results are written back in the column's own form, with an open end leaving the end
    // empty, so they compare as text with snapped.
    for (const KeptRange &range : result.ranges)
        moved.append(QString::number(millisecondsOf(range.start)) + QLatin1Char('-')
                     + (range.openEnd ? QString() : QString::number(millisecondsOf(range.end))));
    QCOMPARE(moved.join(QLatin1Char(' ')), snapped);
}

QTEST_GUILESS_MAIN(KeyFramesTest)
#include "tst_keyframes.moc"
