// The cutter's file helpers and the whole pipeline on small files.
#include "output/cutfilename.h"
#include "output/replacefile.h"
#include "cutter.h"
#include "subtitleformat.h"
#include "vobsub/indexcheck.h"
#include "vobsub/indexrecords.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Fills size bytes with i mod 251, so every byte of the uninitialised buffer is written. As 251
// divides neither 2048 nor 4096, a piece copied from the wrong offset of such data differs from
// the expected slice.
QByteArray patternOf(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char(i % 251);
    return data;
}

// Counts the calls of copyOfInput, so a test can tell whether the cutter reached the step that
// prepares a cut. It is reset to 0 before it is read.
int preparedCuts = 0;

// A one-file format whose cut copies the input.
PreparedCut copyOfInput(const QString &inputPath, const QStringList &)
{
    // The count is taken before the open, so a call with an unreadable input still shows.
    ++preparedCuts;
    PreparedCut cut;
    QFile input(inputPath);
    if (!input.open(QIODevice::ReadOnly))
        cut.problem.kind = InputProblem::Unreadable;
    const QByteArray bytes = input.readAll();
    // The lambda holds its own copy of the bytes, so it still works after input goes out of scope
    // at return. It returns true only when write reports the full byte count.
    cut.write = [bytes](QFile &output) { return output.write(bytes) == bytes.size(); };
    return cut;
}

} // namespace

// Qt Test runs each private slot as a test and feeds a slot the rows that its _data slot of the
// same name adds. All tests share one temporary folder that lives as long as the object, so files
// written by one test remain for the next and names must not clash.
class CutterTest : public QObject
{
    Q_OBJECT

private slots:
    void fileNameOf_data();
    void fileNameOf();
    void outputIndexPath_data();
    void outputIndexPath();
    void cutFileName();
    void oneFileOutputThatIsTheInputIsRefused();
    void firstIndexProblem_data();
    void firstIndexProblem();
    void indexProblemMessage_data();
    void indexProblemMessage();
    void cutIndexWorkedExample();
    void cutIndexKeepingNothing();
    void cutIndexRefusesMisplacedEntries();

private:
    QString writeFile(const QString &name, const QByteArray &bytes);
    QTemporaryDir folder;
};

// Writes bytes under name in the shared folder and returns the full path. qFatal ends the whole
// run when the file can't be written, so no check runs against a missing or short file.
QString CutterTest::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("can't write %s", qPrintable(path));
    return path;
}

// The expected name is what follows the last '/'. A path ending in a separator gives no name, an
// empty result.
void CutterTest::fileNameOf_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("folder and name") << QStringLiteral("/subs/movie.idx") << QStringLiteral("movie.idx");
    QTest::newRow("name only") << QStringLiteral("movie.idx") << QStringLiteral("movie.idx");
    QTest::newRow("several dots") << QStringLiteral("my.subs/film.en.IDX") << QStringLiteral("film.en.IDX");
    QTest::newRow("ends with a separator") << QStringLiteral("/no/such/folder/") << QString();
    // A folder named like a subtitle file gets the output name any input of that name gets.
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("film.srt")));
    QTest::newRow("existing folder") << folder.filePath(QStringLiteral("film.srt")) << QStringLiteral("film.srt");
}

void CutterTest::fileNameOf()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(Cutter::fileNameOf(path), name);
}

// The output path is the folder, a '/', then the index's file name with "_cut" before its last
// dot. The folder is used as given: a trailing '/' doubles, and an empty folder leaves the bare
// name, which resolves against the working directory. Worked: "/subs/film.en.IDX" gives
// "film.en.IDX", then "film.en_cut.IDX", then "/out/film.en_cut.IDX".
void CutterTest::outputIndexPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("indexPath");
    QTest::addColumn<QString>("outputPath");
    QTest::newRow("plain") << QStringLiteral("/out") << QStringLiteral("/subs/movie.idx")
                           << QStringLiteral("/out/movie_cut.idx");
    QTest::newRow("folder with separator") << QStringLiteral("/out/") << QStringLiteral("/subs/movie.idx")
                                           << QStringLiteral("/out//movie_cut.idx");
    QTest::newRow("last dot, letter case kept") << QStringLiteral("/out") << QStringLiteral("/subs/film.en.IDX")
                                                << QStringLiteral("/out/film.en_cut.IDX");
    QTest::newRow("relative index") << QStringLiteral("/out") << QStringLiteral("movie.idx")
                                    << QStringLiteral("/out/movie_cut.idx");
    QTest::newRow("empty folder: working directory") << QString() << QStringLiteral("/subs/movie.idx")
                                                     << QStringLiteral("movie_cut.idx");
}

void CutterTest::outputIndexPath()
{
    QFETCH(QString, folder);
    QFETCH(QString, indexPath);
    QFETCH(QString, outputPath);
    QCOMPARE(Cutter::outputIndexPath(indexPath, folder), outputPath);
}

void CutterTest::cutFileName()
{
    // The dot in the folder "work.v2" is passed over. "_cut" goes before the last dot of the file
    // name, and the folder part stays as given.
    QCOMPARE(::cutFileName(QStringLiteral("C:/work.v2/movie.sub")), QStringLiteral("C:/work.v2/movie_cut.sub"));
    QCOMPARE(::cutFileName(QStringLiteral("film.en.IDX")), QStringLiteral("film.en_cut.IDX"));
}

// Makes one/film.txt a link to one/out/film_cut.txt, the very path that the cut of film.txt would
// take in one/out. runOneFile must return false before any cut is prepared, and leave the link,
// the target's bytes and the folder's contents as they were.
void CutterTest::oneFileOutputThatIsTheInputIsRefused()
{
    // The input is a link to the output's name: replacing that would lose it.
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("one/out")));
    const QString output = writeFile(QStringLiteral("one/out/film_cut.txt"), QByteArrayLiteral("the input's text\n"));
    const QString input = folder.filePath(QStringLiteral("one/film.txt"));
    QVERIFY(QFile::link(output, input));
    // copyOfInput is the format's cut function here, so preparedCuts shows whether the cutter
    // called it.
    const SubtitleFormat format{".txt", false, -1, copyOfInput, nullptr};
    // Reset so the count below reflects only this run, whatever ran before it.
    preparedCuts = 0;
    Cutter cutter;
    QVERIFY(!cutter.runOneFile(format, input, QStringList{QStringLiteral("00:00:00:000-00:01:00:000")},
                               folder.filePath(QStringLiteral("one/out"))));
    QCOMPARE(preparedCuts, 0);
    QVERIFY(QFileInfo(input).isSymLink());
    QFile kept(output);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArrayLiteral("the input's text\n"));
    // QDir::Hidden is included so that a leftover hidden temporary file would also make the
    // listing differ.
    QCOMPARE(QDir(folder.filePath(QStringLiteral("one/out"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("film_cut.txt")});
}

// Each row gives an index text, then the expected problem kind, its 1-based line number and the
// trimmed line text, checked against a .sub of 4096 bytes. In the first row, positions 0, 0x800,
// 0x800 and 0x1000 pass: equal neighbours and a position exactly at the end, 4096, are accepted.
void CutterTest::firstIndexProblem_data()
{
    QTest::addColumn<QString>("indexText");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("lineNumber");
    QTest::addColumn<QString>("text");
    const QString entry = QStringLiteral("timestamp: 00:00:0%1:000, filepos: %2");
    QTest::newRow("ascending, equal, up to the end")
        << entry.arg(1).arg(QStringLiteral("000000000")) + QLatin1Char('\n') + entry.arg(2).arg(QStringLiteral("000000800"))
               + QLatin1Char('\n') + entry.arg(3).arg(QStringLiteral("000000800")) + QLatin1Char('\n')
               + entry.arg(4).arg(QStringLiteral("000001000"))
        << int(IndexProblem::None) << 0 << QString();
    // Order is no problem here: such an index is cut track by track.
    QTest::newRow("second track starts again at 0")
        << QStringLiteral("# id: en\r\n") + entry.arg(1).arg(QStringLiteral("000000800")) + QStringLiteral("\r\n# id: de\r\n  ")
               + entry.arg(2).arg(QStringLiteral("000000000")) + QStringLiteral("\r\n")
        << int(IndexProblem::None) << 0 << QString();
    QTest::newRow("past the end")
        << entry.arg(1).arg(QStringLiteral("000000800")) + QLatin1Char('\n') + entry.arg(2).arg(QStringLiteral("000001001"))
               + QLatin1Char('\n') + entry.arg(3).arg(QStringLiteral("000001002"))
        << int(IndexProblem::PastEnd) << 2 << entry.arg(2).arg(QStringLiteral("000001001"));
    QTest::newRow("unreadable entry, first in line order")
        << entry.arg(1).arg(QStringLiteral("000000800")) + QStringLiteral("\n  timestamp: 00:00:02:000,  filepos: 000000900\n")
               + entry.arg(3).arg(QStringLiteral("000000000"))
        << int(IndexProblem::Unreadable) << 2 << QStringLiteral("timestamp: 00:00:02:000,  filepos: 000000900");
    // The negative time still reads, so the entry is judged by its position, 0x1001, which lies
    // past the end.
    QTest::newRow("an entry before 0 reads")
        << entry.arg(1).arg(QStringLiteral("000000800")) + QStringLiteral("\ntimestamp: -00:00:02:000, filepos: 000001001")
        << int(IndexProblem::PastEnd) << 2 << QStringLiteral("timestamp: -00:00:02:000, filepos: 000001001");
    QTest::newRow("#timestamp is a comment, timestamp_list an entry")
        << QStringLiteral("#timestamp: x\ntimestamp_list\n") + entry.arg(1).arg(QStringLiteral("000000800"))
        << int(IndexProblem::Unreadable) << 2 << QStringLiteral("timestamp_list");
}

void CutterTest::firstIndexProblem()
{
    QFETCH(QString, indexText);
    QFETCH(int, kind);
    QFETCH(int, lineNumber);
    QFETCH(QString, text);
    // 4096 is the .sub size that the positions are checked against.
    const IndexProblem entry = ::firstIndexProblem(readIndexRecords(indexText), 4096);
    QCOMPARE(int(entry.kind), kind);
    QCOMPARE(entry.lineNumber, lineNumber);
    QCOMPARE(entry.text, text);
}

// Each message names the index, states the kind of problem and ends with " at line N: " and the
// line's text. None gives an empty message.
void CutterTest::indexProblemMessage_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("none") << int(IndexProblem::None) << QString();
    QTest::newRow("unreadable") << int(IndexProblem::Unreadable)
                                << QStringLiteral("Index a.idx has an unreadable entry at line 7: line");
    QTest::newRow("no subtitle") << int(IndexProblem::NoSubtitle)
                                 << QStringLiteral("Index a.idx points at no subtitle at line 7: line");
    QTest::newRow("past end") << int(IndexProblem::PastEnd)
                              << QStringLiteral("Index a.idx points past the end of its .sub at line 7: line");
}

void CutterTest::indexProblemMessage()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    IndexProblem problem;
    problem.kind = IndexProblem::Kind(kind);
    problem.lineNumber = 7;
    problem.text = QStringLiteral("line");
    QCOMPARE(::indexProblemMessage(problem, QStringLiteral("a.idx")), message);
}

// Worked example: 6144 bytes with entries at 0, 0x800 and 0x1000 give three 2048-byte subtitles.
// 1:10.5 lies 10.5 s into the first range and becomes 0:10.5. 3:00 lies in no range and goes.
// 5:12.25 lies 12.25 s into the second range, after the 60 s of the first, so it becomes 72.25 s,
// 00:01:12:250, and moves to 0x800, behind the one 2048-byte piece kept before it. The CR LF line
// ends come out as LF.
void CutterTest::cutIndexWorkedExample()
{
    const QByteArray subData = patternOf(6144);
    const QString subPath = writeFile(QStringLiteral("worked.sub"), subData);
    writeFile(QStringLiteral("worked_cut.sub"), QByteArray(9000, 'o')); // an earlier, longer cut
    const QString indexText = QStringLiteral("# VobSub index file, v7\r\n"
                                             "timestamp: 00:01:10:500, filepos: 000000000\r\n"
                                             "timestamp: 00:03:00:000, filepos: 000000800\r\n"
                                             "timestamp: 00:05:12:250, filepos: 000001000\r\n");
    const QStringList cutList{QStringLiteral("00:01:00:000-00:02:00:000"), QStringLiteral("00:05:00:000-00:05:30:000")};

    // cutIndex leaves the cut .sub in finished. The test then puts it over worked_cut.sub with
    // renameReplacement.
    QFile finished;
    QCOMPARE(Cutter::cutIndex(indexText, subPath, cutList, QStringLiteral("worked.idx"), finished),
             QStringLiteral("# VobSub index file, v7\n"
                            "timestamp: 00:00:10:500, filepos: 000000000\n"
                            "timestamp: 00:01:12:250, filepos: 000000800\n"));
    // The earlier cut stays until the caller renames the new one into place.
    QCOMPARE(QFileInfo(folder.filePath(QStringLiteral("worked_cut.sub"))).size(), qint64(9000));
    QVERIFY(renameReplacement(finished, folder.filePath(QStringLiteral("worked_cut.sub"))));
    QFile cutSub(folder.filePath(QStringLiteral("worked_cut.sub")));
    QVERIFY(cutSub.open(QIODevice::ReadOnly));
    // The kept bytes are 0 to 2048 and 4096 to 6144. Comparing the whole content also shows that
    // none of the 9000 earlier bytes remain past the new end.
    QVERIFY(cutSub.readAll() == subData.left(2048) + subData.mid(4096));
}

// The only line is a "#timestamp" comment, which a cut drops, so neither a line nor a subtitle
// remains.
void CutterTest::cutIndexKeepingNothing()
{
    const QString subPath = writeFile(QStringLiteral("nothing.sub"), patternOf(100));
    QFile finished;
    const QString kept = Cutter::cutIndex(QStringLiteral("#timestamp: 00:00:01:000, filepos: 000000000\n"), subPath,
                                          QStringList{QStringLiteral("00:10:00:000-00:20:00:000")},
                                          QStringLiteral("nothing.idx"), finished);
    QVERIFY(renameReplacement(finished, folder.filePath(QStringLiteral("nothing_cut.sub"))));
    // Empty, yet a success: the output index is written, 0 bytes long.
    QVERIFY(!kept.isNull());
    QCOMPARE(kept, QString());
    // The cut .sub keeps no bytes either, though the earlier success means the file is still put
    // in place.
    QCOMPARE(QFileInfo(folder.filePath(QStringLiteral("nothing_cut.sub"))).size(), qint64(0));
}

// Within one track, the second entry's position 0 lies before the first's 0x800. cutIndex refuses
// with a null string even though the range takes the whole first hour, and it writes no file.
void CutterTest::cutIndexRefusesMisplacedEntries()
{
    const QString subPath = writeFile(QStringLiteral("tracks.sub"), patternOf(4096));
    const QString indexText = QStringLiteral("timestamp: 00:00:01:000, filepos: 000000800\n"
                                             "timestamp: 00:00:02:000, filepos: 000000000\n");
    // Listed first because earlier tests leave their files in the shared folder. Only a change
    // from this listing counts.
    const QStringList before = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    QFile finished;
    QVERIFY(Cutter::cutIndex(indexText, subPath, QStringList{QStringLiteral("00:00:00:000-01:00:00:000")},
                             QStringLiteral("tracks.idx"), finished)
                .isNull());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), before);
}

// Runs the tests without creating a Qt application object.
QTEST_APPLESS_MAIN(CutterTest)
#include "tst_cutter.moc"
