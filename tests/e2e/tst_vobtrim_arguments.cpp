// vobtrim refuses bad arguments with one line and exit code -1, in a fixed
// order of checks, before it reads or writes anything.
#include "vobtrimrun.h"

using namespace vobtrim;

namespace {

// The run prints the one line, exits with -1 and leaves every file as it was.
void refusesWithOneLine(const WorkFolder &folder, const QStringList &arguments, const QString &line)
{
    // The snapshot is taken before the run so that the one taken after can be compared with it;
    // any difference the snapshot records fails the row.
    const QStringList before = folder.snapshot();
    const ToolRun run = folder.run(arguments);
    QVERIFY(run.finished);
    // The given line must be the only line linesOf yields for the run.
    QCOMPARE(linesOf(run), QStringList{line});
    // The tools' -1 shows up as 255, the low eight bits of the exit status.
    QCOMPARE(run.exitCode, 255);
    QVERIFY(run.standardOutput.isEmpty());
    QCOMPARE(folder.snapshot(), before);
}

} // namespace

class VobtrimArgumentsTest : public QObject
{
    Q_OBJECT

private slots:
    void refused_data();
    void refused();
    void refusedOptionsAndCutLists_data();
    void refusedOptionsAndCutLists();
};

void VobtrimArgumentsTest::refused_data()
{
    QTest::addColumn<QStringList>("present"); // files and folders (ending in "/") that exist
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line");

    // Most rows need both the .idx and its .sub present, so that the checks get past the input
    // files to the cut list and folder.
    const QStringList pair{QStringLiteral("sample.idx"), QStringLiteral("sample.sub")};
    const QString range = QStringLiteral("00:00:01:000-00:00:02:000");
    const QString usage = QStringLiteral("usage: Vobtrim \"Path to the .idx file\" \"cutlist\" \"output folder\"");
    const QString notARange = QStringLiteral("cut list item isn't a range hh:mm:ss:zzz-hh:mm:ss:zzz: ");
    const QString endsBefore = QStringLiteral("cut list item ends before it starts: ");
    const QString empty = QStringLiteral("cut list seems to be empty!");
    // Builds the three positional words, index, cut list and output folder, in that order.
    const auto args = [](const QString &index, const QString &cutList, const QString &folder) {
        return QStringList{index, cutList, folder};
    };

    QTest::newRow("no arguments") << pair << QStringList() << usage;
    QTest::newRow("two arguments") << pair << QStringList{QStringLiteral("sample.idx"), range} << usage;
    // Appending a fourth word yields the usage line, even though the first three words would pass.
    QTest::newRow("four arguments") << pair << (args(QStringLiteral("sample.idx"), range, QStringLiteral("out")) << QStringLiteral("x")) << usage;
    // movie.txt does not exist, yet it is refused for its ending, so the ending is checked before
    // the file's existence.
    QTest::newRow("not an index, and missing") << pair << args(QStringLiteral("movie.txt"), range, QStringLiteral("out"))
                                               << QStringLiteral("movie.txtisn't a .idx file!");
    // Neither file exists, and only the index is named, so the index is looked for before its
    // .sub.
    QTest::newRow("index and .sub missing: the index is named")
        << QStringList() << args(QStringLiteral("missing.idx"), range, QStringLiteral("out"))
        << QStringLiteral("found no file: missing.idx");
    QTest::newRow(".sub missing") << QStringList{QStringLiteral("alone.idx")}
                                  << args(QStringLiteral("alone.idx"), range, QStringLiteral("out"))
                                  << QStringLiteral("found no file: alone.sub");
    // The expected name keeps the stem and replaces only the ending, always with lower-case
    // ".sub", so the present Movie.SUB does not count.
    QTest::newRow("capital .IDX: the .sub is looked for in lower case")
        << QStringList{QStringLiteral("Movie.IDX"), QStringLiteral("Movie.SUB")}
        << args(QStringLiteral("Movie.IDX"), range, QStringLiteral("out")) << QStringLiteral("found no file: Movie.sub");
    // Only the text after the last dot is replaced: my.subs/film.en.idx leads to
    // my.subs/film.en.sub, so the dot in the folder name and the ".en" stay, and the present
    // film.sub does not count.
    QTest::newRow("only the last dot counts")
        << QStringList{QStringLiteral("my.subs/film.en.idx"), QStringLiteral("my.subs/film.sub")}
        << args(QStringLiteral("my.subs/film.en.idx"), range, QStringLiteral("out"))
        << QStringLiteral("found no file: my.subs/film.en.sub");
    // A folder named folder.idx passes the index check; only its missing .sub stops the run.
    QTest::newRow("a folder passes as index")
        << QStringList{QStringLiteral("folder.idx/")} << args(QStringLiteral("folder.idx"), range, QStringLiteral("out"))
        << QStringLiteral("found no file: folder.sub");
    QTest::newRow("empty cut list") << pair << args(QStringLiteral("sample.idx"), QString(), QStringLiteral("out")) << empty;
    // ",,," holds only empty pieces, which are skipped, so the list counts as empty; the missing
    // folder "nowhere" is never reported, because the cut list is checked first.
    QTest::newRow("commas only, before a missing folder")
        << pair << args(QStringLiteral("sample.idx"), QStringLiteral(",,,"), QStringLiteral("nowhere")) << empty;
    // A blank is not an empty piece, so it is checked and refused; the message ends with the item
    // exactly as given.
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
    // An end of 01:999 against a start of 02:000 is one millisecond early and is refused.
    QTest::newRow("ends before it starts")
        << pair << args(QStringLiteral("sample.idx"), QStringLiteral("00:00:02:000-00:00:01:999"), QStringLiteral("out"))
        << endsBefore + QStringLiteral("00:00:02:000-00:00:01:999");
    // The empty piece between the two commas is skipped; the second item is refused and the run
    // stops there, so " x" is never reported.
    QTest::newRow("only the first bad item, empty pieces skipped")
        << pair
        << args(QStringLiteral("sample.idx"), range + QStringLiteral(",,00:00:03:000-00:00:02:000, x"), QStringLiteral("out"))
        << endsBefore + QStringLiteral("00:00:03:000-00:00:02:000");
    // "x" is refused before the missing folder "nowhere" is checked.
    QTest::newRow("bad item before a missing folder")
        << pair << args(QStringLiteral("sample.idx"), QStringLiteral("x"), QStringLiteral("nowhere")) << notARange + QStringLiteral("x");
    // The folder is printed as typed, trailing slash included.
    QTest::newRow("missing output folder, as written")
        << pair << args(QStringLiteral("sample.idx"), range, QStringLiteral("no/such/"))
        << QStringLiteral("output folder: no/such/ doesn't exist!");
    // A file given as the folder gets the same message as a missing folder.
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
    // Each present name gets placeholder bytes; because every row is refused before anything is
    // read, their content does not matter.
    for (const QString &name : qAsConst(present))
        folder.write(name, QByteArrayLiteral("not read"));
    refusesWithOneLine(folder, arguments, line);
}

// Options and the cut list forms: refused with one line and -1 before anything is written, in
// the same order of checks (options first, the cut list and key frames before the folder).
void VobtrimArgumentsTest::refusedOptionsAndCutLists_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line");

    // run holds three words that would pass; missing holds a missing input and folder, so any
    // option error in a row shows that options are checked first.
    const QStringList run{QStringLiteral("film.srt"), QStringLiteral("list.edl"), QStringLiteral("out")};
    const QStringList missing{QStringLiteral("missing.srt"), QStringLiteral("list.edl"), QStringLiteral("nowhere")};
    // Splits the option text on blanks and puts the options before the given words.
    const auto with = [](const char *options, const QStringList &rest) {
        return QString::fromUtf8(options).split(QLatin1Char(' ')) + rest;
    };
    // Every cut-list row names the missing folder "nowhere", so each refusal shows that the cut
    // list and key frames are checked before the folder; options, when given, come first.
    const auto cut = [](const QString &cutList, const char *options = nullptr) {
        QStringList words{QStringLiteral("film.srt"), cutList, QStringLiteral("nowhere")};
        return options ? QString::fromUtf8(options).split(QLatin1Char(' ')) + words : words;
    };
    QTest::newRow("an unknown option, before a missing input") << with("--frames 25", missing)
                                                              << QStringLiteral("Unknown option: --frames");
    QTest::newRow("--help's letter case") << with("--HELP", missing) << QStringLiteral("Unknown option: --HELP");
    QTest::newRow("a value after =") << with("--fps=25", missing) << QStringLiteral("Unknown option: --fps=25");
    // The words before --snap are valid option pairs, so the only fault is the value that --snap
    // lacks at the end.
    QTest::newRow("an option without its value")
        << QStringList{QStringLiteral("--fps"), QStringLiteral("25"), QStringLiteral("--keyframes"), QStringLiteral("k.txt"),
                       QStringLiteral("--snap")}
        << QStringLiteral("Option --snap needs a value.");
    QTest::newRow("a bad frame rate") << with("--fps 0", missing) << QStringLiteral("Bad frame rate: 0");
    QTest::newRow("a frame rate of words") << with("--fps pal", missing) << QStringLiteral("Bad frame rate: pal");
    // 25/0 is a ratio with a zero denominator and is refused like 0.
    QTest::newRow("a ratio over zero") << with("--fps 25/0", missing) << QStringLiteral("Bad frame rate: 25/0");
    QTest::newRow("a bad snap mode") << with("--snap nearest", missing) << QStringLiteral("Bad snap mode: nearest");
    // After "--", "--film.srt" is taken as the input's name and looked for as a file.
    QTest::newRow("after --, words beginning with -- are the input")
        << with("--fps 25 --", QStringList{QStringLiteral("--film.srt"), QStringLiteral("x"), QStringLiteral("out")})
        << QStringLiteral("found no file: --film.srt");
    // Four positional words after valid options still produce the usage line.
    QTest::newRow("options and four words: the usage line")
        << with("--fps 25", run + QStringList{QStringLiteral("x")})
        << QStringLiteral("usage: Vobtrim \"Path to the .idx file\" \"cutlist\" \"output folder\"");
    // bad.edl's second line is "30 x 0"; the message counts lines from 1 and quotes the line
    // without its "\r".
    QTest::newRow("an unreadable EDL line, before a missing folder")
        << cut(QStringLiteral("bad.edl")) << QStringLiteral("Cut list bad.edl has an unreadable line 2: 30 x 0");
    // frames.edl writes its times with '#', which this row expects to require --fps.
    QTest::newRow("EDL frames without a rate") << cut(QStringLiteral("frames.edl"))
                                               << QStringLiteral("Cut list frames.edl counts frames: give the frame rate with --fps.");
    // nothing.csv's one segment runs from 5 to 5, so it keeps no time.
    QTest::newRow("a segment list that keeps nothing") << cut(QStringLiteral("nothing.csv"))
                                                       << QStringLiteral("Cut list nothing.csv keeps nothing.");
    // big.edl is (1 << 20) + 1 = 1048577 bytes of line ends, one byte over 1 MiB.
    QTest::newRow("a cut list past 1 MiB") << cut(QStringLiteral("big.edl")) << QStringLiteral("Couldn't read cut list: big.edl");
    // The row expects the text after the comma to be checked as an own-range item, and without
    // milliseconds it is refused.
    QTest::newRow("parts: separate files") << cut(QStringLiteral("parts:00:00:01-00:00:02,00:00:03-00:00:04"))
                                           << QStringLiteral("cut list item isn't a range hh:mm:ss:zzz-hh:mm:ss:zzz: 00:00:03-00:00:04");
    QTest::newRow("parts: ends before it starts") << cut(QStringLiteral("parts:5s-4s"))
                                                  << QStringLiteral("cut list item ends before it starts: 5s-4s");
    QTest::newRow("Trim without a rate") << cut(QStringLiteral("Trim(0,10)"))
                                         << QStringLiteral("Cut list Trim counts frames: give the frame rate with --fps.");
    // "--" ends the options before the input; the second trim's "x" is refused with the own-range
    // message, quoting the whole Trim(x,5).
    QTest::newRow("Trim: a bad trim") << cut(QStringLiteral("Trim(0,10)++Trim(x,5)"), "--fps 25 --")
                                      << QStringLiteral("cut list item isn't a range hh:mm:ss:zzz-hh:mm:ss:zzz: Trim(x,5)");
    // none.txt is never written, so the key frames cannot be read.
    QTest::newRow("key frames that can't be read") << cut(QStringLiteral("parts:1s-2s"), "--keyframes none.txt")
                                                   << QStringLiteral("Couldn't read key frames: none.txt");
    QTest::newRow("a folder for key frames") << cut(QStringLiteral("parts:1s-2s"), "--keyframes out")
                                             << QStringLiteral("Couldn't read key frames: out");
    // badkeys.txt's third line "1:2:3" is refused, while "0" and "1.5" on the first two lines
    // pass.
    QTest::newRow("an unreadable key frame line") << cut(QStringLiteral("parts:1s-2s"), "--keyframes badkeys.txt")
                                                  << QStringLiteral("Key frames badkeys.txt have an unreadable line 3: 1:2:3");
    // Neither line of nokeys.txt has a K in its last field, so no key frame is found.
    QTest::newRow("key frames without a K") << cut(QStringLiteral("parts:1s-2s"), "--keyframes nokeys.txt")
                                            << QStringLiteral("Key frames nokeys.txt hold no key frame.");
    // keys.txt has one key frame, at 5 s; with --snap after, the start 1s and the end 2s both move
    // to 5 s, which leaves the range empty.
    QTest::newRow("snapping empties every range") << cut(QStringLiteral("parts:1s-2s"), "--snap after --keyframes keys.txt")
                                                  << QStringLiteral("Cut list parts keeps nothing.");
}

void VobtrimArgumentsTest::refusedOptionsAndCutLists()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);
    WorkFolder folder;
    // film.srt holds one valid cue, so the input check passes and the later checks decide each
    // row.
    folder.write(QStringLiteral("film.srt"), QByteArrayLiteral("1\n00:00:01,000 --> 00:00:02,000\nx\n"));
    folder.write(QStringLiteral("list.edl"), QByteArrayLiteral("1 2 0\n"));
    folder.write(QStringLiteral("bad.edl"), QByteArrayLiteral("10 20 0\r\n30 x 0\r\n"));
    folder.write(QStringLiteral("frames.edl"), QByteArrayLiteral("#10 #20 0\n"));
    folder.write(QStringLiteral("nothing.csv"), QByteArrayLiteral("start,end\n5,5\n"));
    // This one file is enough to go past the 1 MiB limit; the other files stay small.
    folder.write(QStringLiteral("big.edl"), QByteArray((1 << 20) + 1, '\n'));
    folder.write(QStringLiteral("badkeys.txt"), QByteArrayLiteral("0\n1.5\n1:2:3\n"));
    folder.write(QStringLiteral("nokeys.txt"), QByteArrayLiteral("0.000000,__\n0.040000,_D\n"));
    folder.write(QStringLiteral("keys.txt"), QByteArrayLiteral("5\n"));
    // Every row runs against the same set of files; each row's arguments decide which of them it
    // reads.
    refusesWithOneLine(folder, arguments, line);
}

QTEST_GUILESS_MAIN(VobtrimArgumentsTest)
#include "tst_vobtrim_arguments.moc"
