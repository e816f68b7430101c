// vobtrim refuses bad arguments with one line and exit code -1, in a fixed
// order of checks, before it reads or writes anything.
#include "vobtrimrun.h"

using namespace vobtrim;

class VobtrimArgumentsTest : public QObject
{
    Q_OBJECT

private slots:
    void refused_data();
    void refused();
};

void VobtrimArgumentsTest::refused_data()
{
    QTest::addColumn<QStringList>("present"); // files and folders (ending in "/") that exist
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line");

    const QStringList pair{QStringLiteral("sample.idx"), QStringLiteral("sample.sub")};
    const QString range = QStringLiteral("00:00:01:000-00:00:02:000");
    const QString usage = QStringLiteral("usage: Vobtrim \"Path to the .idx file\" \"cutlist\" \"output folder\"");
    const QString notARange = QStringLiteral("cut list item isn't a range hh:mm:ss:zzz-hh:mm:ss:zzz: ");
    const QString endsBefore = QStringLiteral("cut list item ends before it starts: ");
    const QString empty = QStringLiteral("cut list seems to be empty!");
    const auto args = [](const QString &index, const QString &cutList, const QString &folder) {
        return QStringList{index, cutList, folder};
    };

    QTest::newRow("no arguments") << pair << QStringList() << usage;
    QTest::newRow("two arguments") << pair << QStringList{QStringLiteral("sample.idx"), range} << usage;
    QTest::newRow("four arguments") << pair << (args(QStringLiteral("sample.idx"), range, QStringLiteral("out")) << QStringLiteral("x")) << usage;
    QTest::newRow("not an index, and missing") << pair << args(QStringLiteral("movie.txt"), range, QStringLiteral("out"))
                                               << QStringLiteral("movie.txtisn't a .idx file!");
    QTest::newRow("index and .sub missing: the index is named")
        << QStringList() << args(QStringLiteral("missing.idx"), range, QStringLiteral("out"))
        << QStringLiteral("found no file: missing.idx");
    QTest::newRow(".sub missing") << QStringList{QStringLiteral("alone.idx")}
                                  << args(QStringLiteral("alone.idx"), range, QStringLiteral("out"))
                                  << QStringLiteral("found no file: alone.sub");
    QTest::newRow("capital .IDX: the .sub is looked for in lower case")
        << QStringList{QStringLiteral("Movie.IDX"), QStringLiteral("Movie.SUB")}
        << args(QStringLiteral("Movie.IDX"), range, QStringLiteral("out")) << QStringLiteral("found no file: Movie.sub");
    QTest::newRow("only the last dot counts")
        << QStringList{QStringLiteral("my.subs/film.en.idx"), QStringLiteral("my.subs/film.sub")}
        << args(QStringLiteral("my.subs/film.en.idx"), range, QStringLiteral("out"))
        << QStringLiteral("found no file: my.subs/film.en.sub");
    QTest::newRow("a folder passes as index")
        << QStringList{QStringLiteral("folder.idx/")} << args(QStringLiteral("folder.idx"), range, QStringLiteral("out"))
        << QStringLiteral("found no file: folder.sub");
    QTest::newRow("empty cut list") << pair << args(QStringLiteral("sample.idx"), QString(), QStringLiteral("out")) << empty;
    QTest::newRow("commas only, before a missing folder")
        << pair << args(QStringLiteral("sample.idx"), QStringLiteral(",,,"), QStringLiteral("nowhere")) << empty;
    QTest::newRow("one blank") << pair << args(QStringLiteral("sample.idx"), QStringLiteral(" "), QStringLiteral("out"))
                               << notARange + QStringLiteral(" ");
    QTest::newRow("no dash") << pair << args(QStringLiteral("sample.idx"), QStringLiteral("00:00:01:000"), QStringLiteral("out"))
                             << notARange + QStringLiteral("00:00:01:000");
    QTest::newRow("three time codes")
        << pair << args(QStringLiteral("sample.idx"), QStringLiteral("00:00:01:000-00:00:02:000-00:00:03:000"), QStringLiteral("out"))
        << notARange + QStringLiteral("00:00:01:000-00:00:02:000-00:00:03:000");
    QTest::newRow("milliseconds missing")
        << pair << args(QStringLiteral("sample.idx"), QStringLiteral("00:00:01:000-00:00:02"), QStringLiteral("out"))
        << notARange + QStringLiteral("00:00:01:000-00:00:02");
    QTest::newRow("ends before it starts")
        << pair << args(QStringLiteral("sample.idx"), QStringLiteral("00:00:02:000-00:00:01:999"), QStringLiteral("out"))
        << endsBefore + QStringLiteral("00:00:02:000-00:00:01:999");
    QTest::newRow("only the first bad item, empty pieces skipped")
        << pair
        << args(QStringLiteral("sample.idx"), range + QStringLiteral(",,00:00:03:000-00:00:02:000, x"), QStringLiteral("out"))
        << endsBefore + QStringLiteral("00:00:03:000-00:00:02:000");
    QTest::newRow("bad item before a missing folder")
        << pair << args(QStringLiteral("sample.idx"), QStringLiteral("x"), QStringLiteral("nowhere")) << notARange + QStringLiteral("x");
    QTest::newRow("missing output folder, as written")
        << pair << args(QStringLiteral("sample.idx"), range, QStringLiteral("no/such/"))
        << QStringLiteral("output folder: no/such/ doesn't exist!");
    QTest::newRow("output folder is a file")
        << pair << args(QStringLiteral("sample.idx"), range, QStringLiteral("sample.sub"))
        << QStringLiteral("output folder: sample.sub doesn't exist!");
}

void VobtrimArgumentsTest::refused()
{
    QFETCH(QStringList, present);
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);
    WorkFolder folder;
    for (const QString &name : qAsConst(present))
        folder.write(name, QByteArrayLiteral("not read"));
    const QStringList before = folder.snapshot();

    const ToolRun run = folder.run(arguments);
    QVERIFY(run.finished);
    QCOMPARE(linesOf(run), QStringList{line});
    QCOMPARE(run.exitCode, 255);
    QVERIFY(run.standardOutput.isEmpty());
    QCOMPARE(folder.snapshot(), before);
}

QTEST_GUILESS_MAIN(VobtrimArgumentsTest)
#include "tst_vobtrim_arguments.moc"
