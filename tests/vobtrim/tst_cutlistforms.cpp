// Every form of cut list read into the ranges its tool means: small files and arguments
// written by hand from the forms, the kept ranges given as exact fractions of seconds worked
// out by hand (frame N of a rate p/q starts at N*q/p s).
#include "cutlist/cutlistforms.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class CutListFormsTest : public QObject
{
    Q_OBJECT

private slots:
    void readsTheRangesTheListMeans_data();
    void readsTheRangesTheListMeans();
    void refusesWithOneLine_data();
    void refusesWithOneLine();
    void namesTheFormAndTheKeptRanges();
    void leavesVobtrimsOwnRangesAlone_data();
    void leavesVobtrimsOwnRangesAlone();

private:
    // Reads the cut list: a file of that name and content, or (no name) the content as the argument.
    CutListReading read(const QString &name, const QByteArray &content, const QString &fps);
    // The temporary folder lives as long as the test object and holds every file the rows write.
    // The expected refusal messages build their paths from it.
    QTemporaryDir folder;
};

// An empty fps leaves a default FrameRate, and an fps that readFrameRate refuses ends the whole
// run with qFatal instead of failing one row. A file is written fresh into the shared folder,
// truncated, so rows that reuse a name overwrite each other. Its path then goes to readCutList
// through the same parameter as plain content, so readCutList itself decides whether the argument
// names a file.
CutListReading CutListFormsTest::read(const QString &name, const QByteArray &content, const QString &fps)
{
    FrameRate rate;
    if (!fps.isEmpty() && !readFrameRate(fps, rate))
        qFatal("bad rate in a row");
    if (name.isEmpty())
        return readCutList(QString::fromUtf8(content), rate);
    const QString path = QDir(folder.path()).filePath(name);
    QFile file(path);
    // A short write counts as a failure too, so a row never reads back a partly written file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        qFatal("can't write %s", qPrintable(path));
    // The file is closed before readCutList opens it by its path.
    file.close();
    return readCutList(path, rate);
}

void CutListFormsTest::readsTheRangesTheListMeans_data()
{
    QTest::addColumn<QString>("name"); // empty: the content is the argument
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("fps");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("kept"); // start-end in seconds as reduced fractions; "-" alone: an open end

    // EDL
    QTest::newRow("EDL in seconds: removed ranges become the ranges between them")
        << "breaks.edl" << QByteArray("10.5\t20\t0\n300 400.25 3\n") << QString() << "EDL"
        << "0/1-21/2 20/1-300/1 1601/4-";
    // Sorted, the removals are 100-200, 150-250, 240-260 and 300-400. The first three overlap into
    // 100-260, so the kept ranges are 0-100, 260-300 and 400 on.
    QTest::newRow("EDL unsorted and overlapping removed ranges merge")
        << "breaks.edl" << QByteArray("300 400 3\n100 200 0\n150 250 3\n240 260 0\n") << QString() << "EDL"
        << "0/1-100/1 260/1-300/1 400/1-";
    // Lines with action 1 or 2 and a two-field line are accepted but remove nothing, as are "##"
    // lines and blank lines. Only "11 12 0" removes a range.
    QTest::newRow("EDL: mute, scene marker and two-field lines pass, comments and blanks too")
        << "breaks.edl" << QByteArray("## made by hand\n\n5 6 1\n7 8 2\n9 10\n  \n11 12 0\n") << QString() << "EDL"
        << "0/1-11/1 12/1-";
    QTest::newRow("EDL with CR LF and a byte-order mark")
        << "breaks.edl" << QByteArray("\xEF\xBB\xBF" "10 20 0\r\n30 40 3\r\n") << QString() << "EDL"
        << "0/1-10/1 20/1-30/1 40/1-";
    // A clock time of 1:02.5 is 62.5 s = 125/2, and 1:00:00.125 is 3600.125 s = 28801/8.
    QTest::newRow("EDL clock times")
        << "breaks.edl" << QByteArray("1:02.5 1:00:00.125 0\n") << QString() << "EDL" << "0/1-125/2 28801/8-";
    // A leading "#" counts frames at the --fps rate: frame 250 at 25 is 10 s.
    QTest::newRow("EDL frames at 25") << "breaks.edl" << QByteArray("#250 #500 0\n") << QStringLiteral("25") << "EDL"
                                      << "0/1-10/1 20/1-";
    // Frame 1000 at 24000/1001 starts at 1000 times 1001/24000 = 1001/24 s, and frame 2000 at
    // 1001/12 s.
    QTest::newRow("EDL frames at 24000/1001") << "breaks.edl" << QByteArray("#1000 #2000 3\n")
                                              << QStringLiteral("23.976") << "EDL" << "0/1-1001/24 1001/12-";
    QTest::newRow("EDL frames at 30000/1001") << "breaks.edl" << QByteArray("#1000 #2000 3\n")
                                              << QStringLiteral("30000/1001") << "EDL" << "0/1-1001/30 1001/15-";
    // A removal that starts at 0 leaves no zero-length 0-0 range in front.
    QTest::newRow("EDL removing from 0 keeps no empty first range")
        << "breaks.edl" << QByteArray("0 10 0\n") << QString() << "EDL" << "10/1-";
    // An empty EDL keeps the whole input as one open range from 0.
    QTest::newRow("an empty .edl removes nothing") << "empty.edl" << QByteArray() << QString() << "EDL" << "0/1-";
    QTest::newRow("a name with blanks") << "my breaks (2).edl" << QByteArray("1 2 0\n") << QString() << "EDL"
                                        << "0/1-1/1 2/1-";

    // The detector's frame list: the rate is its own.
    const QByteArray frames("-------------\n1000\t2000\n30000 31000\n");
    // Rate 2997 is read as 30000/1001. Frame 30000 then starts at exactly 1001 s, and frame 31000
    // at 31031/30 s.
    QTest::newRow("frame list at 2997: 30000/1001")
        << "show.txt" << QByteArray("FILE PROCESSING COMPLETE 53999 FRAMES AT 2997\n") + frames << QString()
        << "detector frame list" << "0/1-1001/30 1001/15-1001/1 31031/30-";
    // The header's rate 2397 becomes 24000/1001 and wins over --fps 25. Frame 30000 becomes 30000
    // times 1001/24000 = 5005/4 s.
    QTest::newRow("frame list at 2397: 24000/1001, over --fps")
        << "show.txt" << QByteArray("FILE PROCESSING COMPLETE 53999 FRAMES AT 2397\n") + frames << QStringLiteral("25")
        << "detector frame list" << "0/1-1001/24 1001/12-5005/4 31031/24-";
    // At 25 frames per second, frames 1000, 2000, 30000 and 31000 are 40, 80, 1200 and 1240 s. The
    // pairs are sorted first, since the file lists them out of order.
    QTest::newRow("frame list at 2500, CR LF, unsorted")
        << "show.txt"
        << QByteArray("FILE PROCESSING COMPLETE 53999 FRAMES AT 2500\r\n------\r\n30000 31000\r\n1000 2000\r\n")
        << QString() << "detector frame list" << "0/1-40/1 80/1-1200/1 1240/1-";
    // Only when the header's rate is 0 does --fps 25 count the frames: frames 25 and 50 are 1 and
    // 2 s.
    QTest::newRow("frame list at 0 takes --fps")
        << "show.txt" << QByteArray("FILE PROCESSING COMPLETE 100 FRAMES AT 0\n---\n25 50\n") << QStringLiteral("25")
        << "detector frame list" << "0/1-1/1 2/1-";

    // Segment lists keep their ranges, in their order.
    QTest::newRow("segment list with a header, quoted names, an open end, CR LF and a BOM")
        << "cuts.csv"
        << QByteArray("\xEF\xBB\xBF" "start,end,name,tags\r\n0,10.5,\"Intro, part 1\",x\r\n"
                      "00:01:00.250,00:02:00,\"He said \"\"hi\"\"\"\r\n130,,\r\n")
        << QString() << "segment list" << "0/1-21/2 241/4-120/1 130/1-";
    // Segment lists keep each range as written, in file order, and drop only empty ones such as
    // 5,5. 110.001 stays exact as 110001/1000.
    QTest::newRow("segment list in its own order, an empty range left out")
        << "cuts.csv" << QByteArray("300,310\n5,5\n100,110.001\n") << QString() << "segment list"
        << "300/1-310/1 100/1-110001/1000";
    // The comma lines, not the .txt file ending, make this a segment list.
    QTest::newRow("comma lines in a file of another ending")
        << "cuts.txt" << QByteArray("1,2\n") << QString() << "segment list" << "1/1-2/1";

    // parts:
    QTest::newRow("parts: joined ranges, an empty start, an open end")
        << QString() << QByteArray("parts:00:01:00-00:02:00,+-00:03:00.5,+10s-") << QString() << "split parts"
        << "60/1-120/1 120/1-361/2 10/1-";
    // In parts, a leading "+" joins an item to the list, and an empty start takes the previous
    // range's end (120 s above). Nine decimals stay exact, "ms" and "s" units are read, and blanks
    // around the dash are allowed.
    QTest::newRow("parts: nine decimals and ms")
        << QString() << QByteArray("parts:00:00:01.000000001-1500ms,+ 2s - 2.5s") << QString() << "split parts"
        << "1000000001/1000000000-3/2 2/1-5/2";
    // With no previous range, an empty start means 0.
    QTest::newRow("parts: an empty first start is 0") << QString() << QByteArray("parts:-5s") << QString()
                                                      << "split parts" << "0/1-5/1";

    // Trim
    QTest::newRow("Trim at 25: B included, a negative B a length")
        << QString() << QByteArray("Trim(0,99) ++ Trim( 250 , -50 )") << QStringLiteral("25") << "frame trims"
        << "0/1-4/1 10/1-12/1";
    // Trim takes inclusive frames, so Trim(0,99) at 25 ends at frame 100 = 4 s, and a negative B
    // is a length: Trim(250,-50) covers 10 to 12 s. Here Trim(30,59) at 30000/1001 is 1001/1000 to
    // 1001/500 s, and B = 0 makes Trim(300,0) open from 1001/100 s. The lowercase "trim" is read
    // too.
    QTest::newRow("Trim at 30000/1001, B = 0 to the end")
        << QString() << QByteArray("trim(30,59)++Trim(300,0)") << QStringLiteral("29.97") << "frame trims"
        << "1001/1000-1001/500 1001/100-";
    QTest::newRow("Trim at 24000/1001") << QString() << QByteArray("Trim(24,47)") << QStringLiteral("24000/1001")
                                        << "frame trims" << "1001/1000-1001/500";
}

// An accepted reading has no refusal, is not vobtrim's own form, and names its form. Its ranges
// are written as num/den pairs, with nothing after the dash for an open end, and compared as one
// string.
void CutListFormsTest::readsTheRangesTheListMeans()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, fps);
    QFETCH(QString, form);
    QFETCH(QString, kept);
    const CutListReading reading = read(name, content, fps);
    QCOMPARE(reading.refusal, QString());
    QVERIFY(!reading.ownForm);
    QCOMPARE(reading.formName, form);
    QStringList ranges;
    for (const KeptRange &range : reading.ranges)
        ranges.append(QStringLiteral("%1/%2-").arg(range.start.num).arg(range.start.den)
                      + (range.openEnd ? QString() : QStringLiteral("%1/%2").arg(range.end.num).arg(range.end.den)));
    QCOMPARE(ranges.join(QLatin1Char(' ')), kept);
}

// The line column is the exact refusal. Where it holds %1, the path of the file written for the
// row is put in before comparing.
void CutListFormsTest::refusesWithOneLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("fps");
    QTest::addColumn<QString>("line"); // %1: the file's path

    // The reported line is numbered from 1 and shown without its CR.
    QTest::newRow("EDL: an unreadable line, named without its CR")
        << "a.edl" << QByteArray("1 2 0\r\n3 x 0\r\n") << QString() << "Cut list %1 has an unreadable line 2: 3 x 0";
    // Action 7 is refused, while actions 0 to 3 are accepted in the rows above.
    QTest::newRow("EDL: an action that isn't one") << "a.edl" << QByteArray("1 2 7\n") << QString()
                                                   << "Cut list %1 has an unreadable line 1: 1 2 7";
    QTest::newRow("EDL: one field") << "a.edl" << QByteArray("\n12\n") << QString()
                                    << "Cut list %1 has an unreadable line 2: 12";
    QTest::newRow("EDL: ends before it starts") << "a.edl" << QByteArray("5 4 0\n") << QString()
                                                << "Cut list %1 has an unreadable line 1: 5 4 0";
    // A frame count with no rate can't be turned into seconds, so the refusal asks for --fps.
    QTest::newRow("EDL: frames without a rate") << "a.edl" << QByteArray("#1 #2 0\n") << QString()
                                                << "Cut list %1 counts frames: give the frame rate with --fps.";
    QTest::newRow("frame list: no dashes") << "f.txt" << QByteArray("FILE PROCESSING COMPLETE 9 FRAMES AT 2500\n1 2\n")
                                           << QString() << "Cut list %1 has an unreadable line 2: 1 2";
    QTest::newRow("frame list: rate 0 and no --fps")
        << "f.txt" << QByteArray("FILE PROCESSING COMPLETE 9 FRAMES AT 0\n--\n1 2\n") << QString()
        << "Cut list %1 counts frames: give the frame rate with --fps.";
    // An open end is allowed only on the last range; the next line is reported.
    QTest::newRow("segment list: an open end before another range")
        << "s.csv" << QByteArray("1,\n5,6\n") << QString() << "Cut list %1 has an unreadable line 2: 5,6";
    QTest::newRow("segment list: a quote left open") << "s.csv" << QByteArray("1,2,\"name\n") << QString()
                                                     << "Cut list %1 has an unreadable line 1: 1,2,\"name";
    // The line shown is the first 80 characters of the file's line, ESC, "[2J" and 76 x, with the
    // control byte written as \x1B, then "...".
    QTest::newRow("EDL: a long line of control bytes, shown by its first 80 characters")
        << "a.edl" << QByteArray("1 2 0\n\x1b[2J") + QByteArray(100, 'x') + QByteArray("\a\n") << QString()
        << QStringLiteral("Cut list %1 has an unreadable line 2: \\x1B[2J") + QString(76, QLatin1Char('x')) + QStringLiteral("...");
    // A list whose only range is empty keeps nothing and is refused, rather than cutting
    // everything.
    QTest::newRow("segment list keeps nothing") << "s.csv" << QByteArray("5,5\n") << QString()
                                                << "Cut list %1 keeps nothing.";
    QTest::newRow("an empty .csv keeps nothing") << "s.csv" << QByteArray() << QString() << "Cut list %1 keeps nothing.";
    // The file is 1 << 20 plus one bytes, one over 1 MiB, and it is refused as unreadable even
    // though it holds only newlines.
    QTest::newRow("a file past 1 MiB") << "big.edl" << QByteArray((1 << 20) + 1, '\n') << QString()
                                       << "Couldn't read cut list: %1";
    // A second parts item without "+" is refused with the same wording as cutListProblem.
    QTest::newRow("parts: separate files") << QString() << QByteArray("parts:00:01:00-00:02:00,00:03:00-00:04:00")
                                           << QString()
                                           << "cut list item isn't a range hh:mm:ss:zzz-hh:mm:ss:zzz: 00:03:00-00:04:00";
    // A number with no unit isn't a time in parts.
    QTest::newRow("parts: a bare number") << QString() << QByteArray("parts:10-20") << QString()
                                          << "cut list item isn't a range hh:mm:ss:zzz-hh:mm:ss:zzz: 10-20";
    QTest::newRow("parts: ends before it starts") << QString() << QByteArray("parts:20s-10s") << QString()
                                                  << "cut list item ends before it starts: 20s-10s";
    QTest::newRow("parts: an open end before another range")
        << QString() << QByteArray("parts:10s-,+20s-30s") << QString()
        << "cut list item isn't a range hh:mm:ss:zzz-hh:mm:ss:zzz: +20s-30s";
    // For arguments, the message names "Trim" where file readings show a path.
    QTest::newRow("Trim without a rate") << QString() << QByteArray("Trim(1,2)") << QString()
                                         << "Cut list Trim counts frames: give the frame rate with --fps.";
    QTest::newRow("Trim: ends before it starts") << QString() << QByteArray("Trim(10,5)") << QStringLiteral("25")
                                                 << "cut list item ends before it starts: Trim(10,5)";
    QTest::newRow("Trim: a third number") << QString() << QByteArray("Trim(1,2)++Trim(1,2,3)") << QStringLiteral("25")
                                          << "cut list item isn't a range hh:mm:ss:zzz-hh:mm:ss:zzz: Trim(1,2,3)";
}

void CutListFormsTest::refusesWithOneLine()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, fps);
    QFETCH(QString, line);
    const CutListReading reading = read(name, content, fps);
    // Rows without %1 are compared as they stand.
    QCOMPARE(reading.refusal, line.contains(QLatin1String("%1")) ? line.arg(QDir(folder.path()).filePath(name)) : line);
}

// cutListLine gives the form, the count of kept ranges and each range in hh:mm:ss:zzz, rounded to
// the nearer ms with halves up, with "end" for an open range. 0.0005 s becomes 001, 1.0015 s
// becomes 002, and 3723.004 s becomes 01:02:03:004.
void CutListFormsTest::namesTheFormAndTheKeptRanges()
{
    // 1/3 s is 333.33 ms, 2/3 s 666.67 ms: rounded to the nearer; 0.0005 s is half a ms: up.
    const CutListReading reading = read(QStringLiteral("line.csv"), QByteArray("0.0005,1.0015\n3723.004,\n"),
                                        QString());
    QCOMPARE(cutListLine(reading),
             QStringLiteral("Cut list %1: segment list, 2 ranges kept: 00:00:00:001-00:00:01:002, 01:02:03:004-end")
                 .arg(QDir(folder.path()).filePath(QStringLiteral("line.csv"))));
    // Trim(1,1) at 3 fps covers frame 1 only, 1/3 to 2/3 s, which is 333 and 667 ms.
    const CutListReading thirds = read(QString(), QByteArray("Trim(1,1)"), QStringLiteral("3"));
    QCOMPARE(cutListLine(thirds), QStringLiteral("Cut list Trim: frame trims, 1 ranges kept: 00:00:00:333-00:00:00:667"));
}

// These arguments are none of the other forms. They come back flagged ownForm with no refusal, so
// they are left to vobtrim's own checks, even a bad item, a folder's name or an empty string.
void CutListFormsTest::leavesVobtrimsOwnRangesAlone_data()
{
    QTest::addColumn<QString>("argument");
    QTest::newRow("ranges") << QStringLiteral("00:01:00:000-00:02:00:000,00:05:00:000-00:05:30:000");
    QTest::newRow("a bad item") << QStringLiteral("x");
    QTest::newRow("a folder's name") << QStringLiteral(".");
    QTest::newRow("empty") << QString();
    // Trim is recognised only at the start of the argument.
    QTest::newRow("Trim not at the start") << QStringLiteral("x Trim(1,2)");
}

void CutListFormsTest::leavesVobtrimsOwnRangesAlone()
{
    QFETCH(QString, argument);
    // No rate is given, so nothing here depends on --fps.
    const CutListReading reading = readCutList(argument, FrameRate());
    QVERIFY(reading.ownForm);
    QCOMPARE(reading.refusal, QString());
}

QTEST_GUILESS_MAIN(CutListFormsTest)
#include "tst_cutlistforms.moc"
