// Cuts of the two-language sample, track by track: console lines, exit code,
// both outputs byte for byte, and the cut pair read back by ffprobe (both
// tracks) and, for ascending cut lists, by mkvmerge, against the subtitles of
// the one-language pairs the sample was merged from. Refusals leave the
// folder as it was.
#include "vobtrimrun.h"

using namespace vobtrim;

namespace {

const QString indexName = QStringLiteral("two-languages.idx");

// Reads the sample pair's file with that extension from the vobsub samples folder; bytesOf returns
// an empty array if it cannot be opened.
QByteArray twoLanguages(const char *extension)
{
    return sampleBytes(QStringLiteral("two-languages.") + QLatin1String(extension));
}

// The 1-based number of the line that holds the text, in the sample's index.
int lineNumberOf(const QByteArray &index, const QByteArray &text)
{
    // Counts the line feeds before the first occurrence of the text. For example, text on the
    // third line has two line feeds before it, so the result is 2 + 1 = 3.
    return index.left(index.indexOf(text)).count('\n') + 1;
}

QString entryLine(const QByteArray &index, const QByteArray &position)
{
    // Searches backward from the "filepos: " match for the line feed that ends the previous line,
    // and steps past it. On the first line, lastIndexOf gives -1, so the start is 0.
    const int start = index.lastIndexOf('\n', index.indexOf("filepos: " + position)) + 1;
    // Takes the whole entry line, without its line feed. The refusal messages quote this line as
    // the tool read it.
    return QString::fromUtf8(index.mid(start, index.indexOf('\n', start) - start));
}

} // namespace

// Each slot builds its own WorkFolder, so no run sees files left by another.
class VobtrimTracksTest : public QObject
{
    Q_OBJECT

private slots:
    void cutLists_data();
    void cutLists();
    void otherLinesStay();
    void entriesAtOnePositionShareOneCopy();
    void nothingWritten_data();
    void nothingWritten();
};

void VobtrimTracksTest::cutLists_data()
{
    QTest::addColumn<QString>("cutList");
    QTest::addColumn<QString>("expected"); // folder of the expected outputs
    QTest::addColumn<QString>("readers");  // what the check reads the cut pair with

    // Each keeps subtitles whose packs interleave with the other language's.
    QTest::newRow("ascending") << QStringLiteral("00:00:06:200-00:00:30:000,00:01:04:040-00:01:35:000")
                               << QStringLiteral("two-languages-ascending") << QStringLiteral("ffprobe mkvmerge");
    // The second range lies before the first, so the cut reorders the film. For this case and the
    // overlapping one, the check reads the pair with ffprobe only.
    QTest::newRow("reordering") << QStringLiteral("00:01:00:000-00:01:45:000,00:00:00:000-00:00:12:000")
                                << QStringLiteral("two-languages-reordering") << QStringLiteral("ffprobe");
    // The ranges share 00:00:30 to 00:00:40, so subtitles in that span are kept twice.
    QTest::newRow("overlapping") << QStringLiteral("00:00:05:000-00:00:40:000,00:00:30:000-00:01:10:000")
                                 << QStringLiteral("two-languages-overlapping") << QStringLiteral("ffprobe");
    // Only French lines start inside these ranges: the English track keeps its id: line.
    QTest::newRow("one track emptied") << QStringLiteral("00:00:19:000-00:00:20:000,00:00:52:000-00:00:53:000")
                                       << QStringLiteral("two-languages-one-track-emptied")
                                       << QStringLiteral("ffprobe mkvmerge");
}

void VobtrimTracksTest::cutLists()
{
    QFETCH(QString, cutList);
    QFETCH(QString, expected);
    QFETCH(QString, readers);
    // The samples are copied into a scratch folder, because the cut .sub is written beside the
    // input .sub.
    WorkFolder folder;
    folder.write(indexName, twoLanguages("idx"));
    folder.write(QStringLiteral("two-languages.sub"), twoLanguages("sub"));

    // The arguments are the index, the cut list and the output folder. The cut index goes into
    // out/, and the cut .sub goes beside the input .sub.
    const ToolRun run = folder.run({indexName, cutList, QStringLiteral("out")});
    QVERIFY(run.finished);
    QCOMPARE(linesOf(run), successLines(indexName, QStringLiteral("out/two-languages_cut.idx"),
                                        QStringLiteral("two-languages_cut.sub")));
    QCOMPARE(run.exitCode, 0);
    const QString cutIndex = folder.path(QStringLiteral("out/two-languages_cut.idx"));
    const QString cutSub = folder.path(QStringLiteral("two-languages_cut.sub"));
    QCOMPARE(bytesOf(cutIndex), expectedBytes(expected, QStringLiteral("two-languages_cut.idx")));
    QVERIFY(bytesOf(cutSub) == expectedBytes(expected, QStringLiteral("two-languages_cut.sub")));
    // The five entries are the two inputs, the out/ folder, and the two outputs, so a run writes
    // nothing else.
    QCOMPARE(folder.snapshot().size(), 5);

    // The check script gets the cut pair, the cut list, and the two one-language indexes whose
    // subtitles it compares against.
    const ToolRun check = runTool(QStringLiteral("sh"),
                                  {QStringLiteral(SAMPLES_DIR "/check-multilang-cut.sh"), cutIndex, cutSub, cutList,
                                   QStringLiteral(SAMPLES_DIR "/vobsub/two-languages.en.idx"),
                                   QStringLiteral(SAMPLES_DIR "/vobsub/two-languages.fr.idx")});
    QVERIFY2(check.exitCode == 0, check.standardError.constData());
    // The script's first words must name the readers from the data row, for example "OK (ffprobe
    // mkvmerge):".
    QVERIFY2(check.standardOutput.startsWith("OK (" + readers.toUtf8() + "):"), check.standardOutput.constData());
}

void VobtrimTracksTest::otherLinesStay()
{
    // Header lines, id: lines, comments and delay: lines stay as they are; only
    // kept entries change. CR LF line ends go, as in every cut.
    const auto withOtherLines = [](QByteArray index) {
        // A comment line goes under the English id: line.
        index.replace("id: en, index: 0\n", "id: en, index: 0\n# English\n");
        // A delay: line goes under the French id: line.
        return index.replace("id: fr, index: 1\n", "id: fr, index: 1\ndelay: 00:00:01:000\n");
    };
    WorkFolder folder;
    // CR LF replaces every line end only after the insertions, so the added lines get CR LF as
    // well.
    folder.write(indexName, withOtherLines(twoLanguages("idx")).replace("\n", "\r\n"));
    folder.write(QStringLiteral("two-languages.sub"), twoLanguages("sub"));

    const ToolRun run = folder.run(
        {indexName, QStringLiteral("00:00:06:200-00:00:30:000,00:01:04:040-00:01:35:000"), QStringLiteral("out")});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    const QString expected = QStringLiteral("two-languages-ascending");
    // The same insertions are applied to the LF-only expected index. The result must match it, so
    // the added lines keep their places and the CR LF ends are dropped.
    QCOMPARE(bytesOf(folder.path(QStringLiteral("out/two-languages_cut.idx"))),
             withOtherLines(expectedBytes(expected, QStringLiteral("two-languages_cut.idx"))));
    // The added lines leave the cut .sub the same as in the plain ascending cut.
    QVERIFY(bytesOf(folder.path(QStringLiteral("two-languages_cut.sub")))
            == expectedBytes(expected, QStringLiteral("two-languages_cut.sub")));
}

void VobtrimTracksTest::entriesAtOnePositionShareOneCopy()
{
    // The first entry 20,000 times more: the cut .sub stays the cut of the
    // sample, and every copy of the entry points at its one copy.
    const QByteArray index = twoLanguages("idx");
    // The first "timestamp:" starts the index's first entry line.
    const int firstEntry = index.indexOf("timestamp:");
    // The end is taken past the line feed, so each copy is a whole line.
    const int firstEnd = index.indexOf('\n', firstEntry) + 1;
    const QByteArray entry = index.mid(firstEntry, firstEnd - firstEntry);
    // The 20,000 copies follow the original directly, so 20,001 entries name one file position.
    QByteArray crafted = index.left(firstEnd) + entry.repeated(20000) + index.mid(firstEnd);
    const QString cutList = QStringLiteral("00:00:00:000-00:02:00:000");

    // A run on the unchanged sample gives the reference outputs.
    WorkFolder plain;
    plain.write(indexName, index);
    plain.write(QStringLiteral("two-languages.sub"), twoLanguages("sub"));
    QCOMPARE(plain.run({indexName, cutList, QStringLiteral("out")}).exitCode, 0);
    WorkFolder folder;
    folder.write(indexName, crafted);
    folder.write(QStringLiteral("two-languages.sub"), twoLanguages("sub"));
    const ToolRun run = folder.run({indexName, cutList, QStringLiteral("out")});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);

    const QByteArray plainSub = bytesOf(plain.path(QStringLiteral("two-languages_cut.sub")));
    QVERIFY(bytesOf(folder.path(QStringLiteral("two-languages_cut.sub"))) == plainSub);
    // Every kept entry refers to a subtitle already in the input, so the cut .sub can be no larger
    // than it.
    QVERIFY(plainSub.size() <= twoLanguages("sub").size());
    const QByteArray plainIndex = bytesOf(plain.path(QStringLiteral("out/two-languages_cut.idx")));
    const int cutFirst = plainIndex.indexOf("timestamp:");
    const int cutFirstEnd = plainIndex.indexOf('\n', cutFirst) + 1;
    const QByteArray cutEntry = plainIndex.mid(cutFirst, cutFirstEnd - cutFirst);
    // In the expected index, the plain cut's first entry is followed by 20,000 copies of itself.
    QCOMPARE(bytesOf(folder.path(QStringLiteral("out/two-languages_cut.idx"))),
             plainIndex.left(cutFirstEnd) + cutEntry.repeated(20000) + plainIndex.mid(cutFirstEnd));
}

void VobtrimTracksTest::nothingWritten_data()
{
    QTest::addColumn<QByteArray>("indexBytes");
    // A null array has the test make a folder where the .sub should be.
    QTest::addColumn<QByteArray>("subBytes"); // null: a folder in its place
    QTest::addColumn<QString>("lastLine");

    const QByteArray index = twoLanguages("idx");
    const QByteArray sub = twoLanguages("sub");
    // Each message gives the line number and text of the offending entry in the changed index.
    const auto noSubtitle = [&index](const QByteArray &changedIndex, const QByteArray &position) {
        return QStringLiteral("Index two-languages.idx points at no subtitle at line %1: %2")
            .arg(lineNumberOf(changedIndex, "filepos: " + position))
            .arg(entryLine(changedIndex, position));
    };
    // The French entry of 00:01:28:900 at 0xb000 continues at 0xb800.
    const QByteArray beforeLastPacks = index.left(index.indexOf("timestamp: 00:01:40:000")) + "\nid: fr, index: 1\n"
                                       + index.mid(index.indexOf("timestamp: 00:00:02:500, filepos: 000000800"),
                                                   index.indexOf("timestamp: 00:01:40:000, filepos: 00000c800")
                                                       - index.indexOf("timestamp: 00:00:02:500, filepos: 000000800"));
    QByteArray garbledPack = sub;
    garbledPack.replace(0x2000, 4, "\xff\xff\xff\xff"); // the second pack of English 00:00:06:200
    QByteArray intoPack = index;
    // This position lies 0x10 bytes inside a pack instead of at a pack's start.
    intoPack.replace("filepos: 000004800", "filepos: 000004810");
    QByteArray atContinuation = index;
    // This moves an entry to a pack that continues a subtitle rather than starting one.
    atContinuation.replace("filepos: 00000a000", "filepos: 000009800");
    QByteArray atEnd = index;
    // The row name marks 0xd000 as the .sub's end offset. One byte further is past the end in the
    // row below.
    atEnd.replace("filepos: 00000c800", "filepos: 00000d000");
    QByteArray pastEnd = index;
    pastEnd.replace("filepos: 000000800", "filepos: 00000d001");

    QTest::newRow("into a pack") << intoPack << sub << noSubtitle(intoPack, "000004810");
    QTest::newRow("at a continuation") << atContinuation << sub << noSubtitle(atContinuation, "000009800");
    QTest::newRow("at the end of the .sub") << atEnd << sub << noSubtitle(atEnd, "00000d000");
    // The .sub is cut 1000 bytes into the pack at 0xb800. The French subtitle starting at 0xb000
    // then lacks the rest of its packs, and the index is reordered so that this entry comes last.
    QTest::newRow("a subtitle runs past the end")
        << beforeLastPacks << sub.left(0xb800 + 1000) << noSubtitle(beforeLastPacks, "00000b000");
    // The broken pack belongs to the entry at 0x1000, so that entry is the one named.
    QTest::newRow("a pack on the way doesn't parse") << index << garbledPack << noSubtitle(index, "000001000");
    QTest::newRow("past the end of the .sub")
        << pastEnd << sub
        << QStringLiteral("Index two-languages.idx points past the end of its .sub at line %1: %2")
               .arg(lineNumberOf(pastEnd, "filepos: 00000d001"))
               .arg(entryLine(pastEnd, "00000d001"));
    // The .sub path is a folder, so it cannot be opened as a file.
    QTest::newRow(".sub is a folder") << index << QByteArray() << QStringLiteral("Couldn't open .sub file: two-languages.sub");
}

void VobtrimTracksTest::nothingWritten()
{
    QFETCH(QByteArray, indexBytes);
    QFETCH(QByteArray, subBytes);
    QFETCH(QString, lastLine);
    WorkFolder folder;
    folder.write(indexName, indexBytes);
    // The trailing "/" makes write create a folder instead of a file.
    folder.write(subBytes.isNull() ? QStringLiteral("two-languages.sub/") : QStringLiteral("two-languages.sub"), subBytes);
    // Outputs of an earlier run must survive a failed one.
    folder.write(QStringLiteral("out/two-languages_cut.idx"), QByteArrayLiteral("earlier index\n"));
    // Both output paths already hold files with known content.
    folder.write(QStringLiteral("two-languages_cut.sub"), QByteArrayLiteral("earlier sub"));
    // The snapshot records names and MD5s, so any file written, changed or removed would show.
    const QStringList before = folder.snapshot();

    const ToolRun run = folder.run({indexName, QStringLiteral("00:00:00:000-00:01:00:000"), QStringLiteral("out")});
    QVERIFY(run.finished);
    // Each refusal comes after the three opening progress lines and before "Marking unneeded
    // lines".
    QCOMPARE(linesOf(run),
             (QStringList{QStringLiteral("Loading content of two-languages.idx."),
                          QStringLiteral("Target output file name out/two-languages_cut.idx."),
                          QStringLiteral("Adjusting file position to byte and calculating sizes."), lastLine}));
    // Exit code 1 marks each refusal.
    QCOMPARE(run.exitCode, 1);
    // Equal snapshots show that the failed run changed nothing and kept the earlier outputs.
    QCOMPARE(folder.snapshot(), before);
}

// QTEST_APPLESS_MAIN creates no application object; these tests only start processes and read
// files.
QTEST_APPLESS_MAIN(VobtrimTracksTest)
#include "tst_vobtrim_tracks.moc"
