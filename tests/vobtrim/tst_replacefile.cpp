// Outputs replace their path only when complete on disk, a pair of them only
// once both are, and replace a link itself instead of writing through it.
#include "output/replacefile.h"
#include "vobsub/indexrecords.h"
#include "vobsub/onetrackcopy.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file on a disk that fills up: writes beyond room bytes fail, as on a full
// file system (the part that fits is written).
class FillingFile : public QFile
{
public:
    // room is the number of bytes the device will still accept; it counts down over every write,
    // so the limit covers the whole file, not each call.
    explicit FillingFile(qint64 room)
        : room(room)
    {
    }

protected:
    // Writes as much of each request as room allows. With room 5, writing 8 bytes writes 5 and
    // returns 5; room is then 0, so the next write writes nothing and returns -1, the error a full
    // disk gives.
    qint64 writeData(const char *data, qint64 size) override
    {
        const qint64 fits = qMin(size, room);
        room -= fits;
        if (fits == 0)
            return -1;
        return QFile::writeData(data, fits);
    }

private:
    qint64 room;
};

// Reads the whole file; a file that can't be opened, such as a missing one, gives an empty array,
// so comparing it with expected content fails.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ReplaceFileTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void commitReplacesEarlierContent();
    void everyWriteReachesTheFileAtOnce();
    void linkIsReplacedNotItsTarget_data();
    void linkIsReplacedNotItsTarget();
    void fullDiskKeepsEarlierOutput();
    void failedRenameKeepsWhatStandsThere();
    void folderAtPathIsRefusedAtOpen();
    void finishedTemporaryWaitsForRename();
    void temporaryNameStaysWithinTheLimit_data();
    void temporaryNameStaysWithinTheLimit();

private:
    // Names are resolved inside the current test function's own temporary folder.
    QString path(const QString &name) const { return folder->filePath(name); }
    // Lists hidden and system entries too, so a leftover temporary whose name starts with a dot is
    // counted; sorting by name fixes the order of the lists compared below.
    QStringList entries() const
    {
        return QDir(folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                              QDir::Name);
    }
    // Replaced in init before each test function; reset deletes the previous QTemporaryDir, which
    // removes its folder, so no test function sees another's files.
    QScopedPointer<QTemporaryDir> folder;
};

// Each test function starts from a folder that holds only movie_cut.sub with 25 bytes. The earlier
// content is longer than any replacement written here, so a replacement written into the old file
// without truncating it would leave old bytes after the new ones and fail the comparisons.
void ReplaceFileTest::init()
{
    folder.reset(new QTemporaryDir);
    QFile earlier(path(QStringLiteral("movie_cut.sub")));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    // 25 is the length of the text, with no terminating zero.
    QCOMPARE(earlier.write("an earlier, longer output"), qint64(25));
}

void ReplaceFileTest::commitReplacesEarlierContent()
{
    const QString target = path(QStringLiteral("movie_cut.sub"));
    QFile file;
    QVERIFY(openReplacement(file, target));
    // The temporary is opened in the target's own folder, so the later rename stays within one
    // folder.
    QCOMPARE(QFileInfo(file.fileName()).absolutePath(), QFileInfo(target).absolutePath());
    QCOMPARE(file.write("new"), qint64(3));
    // Until the commit, readers of the target still see the earlier output.
    QVERIFY(bytesOf(target) == "an earlier, longer output");
    QVERIFY(commitReplacement(file, target));
    QVERIFY(bytesOf(target) == "new");
    // Only the target is left: the temporary was renamed onto it, not kept beside it.
    QCOMPARE(entries(), QStringList{QStringLiteral("movie_cut.sub")});
}

void ReplaceFileTest::everyWriteReachesTheFileAtOnce()
{
    // Nothing waits in a buffer, so no failure can hide in a last flush.
    QFile file;
    QVERIFY(openReplacement(file, path(QStringLiteral("movie_cut.sub"))));
    QCOMPARE(file.write(QByteArray(5000, 'x')), qint64(5000));
    // The size on disk is checked right after the write, with no flush or close between.
    QCOMPARE(QFileInfo(file.fileName()).size(), qint64(5000));
    discardReplacement(file);
    // Discarding removes the temporary and leaves the earlier output as it was.
    QCOMPARE(entries(), QStringList{QStringLiteral("movie_cut.sub")});
}

void ReplaceFileTest::linkIsReplacedNotItsTarget_data()
{
    // With targetExists false the link points at a name that doesn't exist.
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("link to an existing file") << true;
    QTest::newRow("dangling link") << false;
}

void ReplaceFileTest::linkIsReplacedNotItsTarget()
{
    QFETCH(bool, targetExists);
    // victim is the file the link points at; it is created, as a copy of the earlier output, only
    // for the first row.
    const QString victim = path(QStringLiteral("keys"));
    if (targetExists)
        QVERIFY(QFile::copy(path(QStringLiteral("movie_cut.sub")), victim));
    const QString link = path(QStringLiteral("movie_cut.idx"));
    // movie_cut.idx becomes a symbolic link to victim.
    QVERIFY(QFile::link(victim, link));

    QFile file;
    QVERIFY(openReplacement(file, link));
    QCOMPARE(file.write("new"), qint64(3));
    QVERIFY(commitReplacement(file, link));

    // After the commit the path holds a regular file in place of the link.
    QVERIFY(!QFileInfo(link).isSymLink());
    QVERIFY(bytesOf(link) == "new");
    // The link's target is neither changed nor, in the dangling row, created; writing through the
    // link would have done one or the other.
    QCOMPARE(QFile::exists(victim), targetExists);
    if (targetExists)
        QVERIFY(bytesOf(victim) == "an earlier, longer output");
}

void ReplaceFileTest::fullDiskKeepsEarlierOutput()
{
    const QString target = path(QStringLiteral("movie_cut.sub"));
    // 3 MiB of input, copied as a single kept entry whose size covers all of it.
    QByteArray content(3 * 1024 * 1024, 'c');
    QBuffer input(&content);
    QVERIFY(input.open(QIODevice::ReadOnly));
    IndexRecords records;
    records.entries.append(EntryRecord());
    records.entries.last().size = content.size();

    // The disk fills up in the last block of the copy.
    FillingFile file(content.size() - 10);
    QVERIFY(openReplacement(file, target));
    // The copy reports the failed write instead of ending with a short file.
    QCOMPARE(copyKeptRanges(input, file, records), ByteCopyResult::WriteFailed);
    discardReplacement(file);
    // Neither the earlier output nor the folder changes; the discarded temporary is gone.
    QVERIFY(bytesOf(target) == "an earlier, longer output");
    QCOMPARE(entries(), QStringList{QStringLiteral("movie_cut.sub")});
}

void ReplaceFileTest::failedRenameKeepsWhatStandsThere()
{
    // A folder appears at the path after the temporary was finished.
    const QString target = path(QStringLiteral("out"));
    QFile file;
    QVERIFY(openReplacement(file, target));
    QCOMPARE(file.write("new"), qint64(3));
    // Finishing completes the temporary under its own name; the target is not touched yet.
    QVERIFY(finishReplacement(file));
    // The folder, and a file inside it, appear only now, after the open has already checked the
    // target.
    QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("out")));
    QVERIFY(QFile(path(QStringLiteral("out/kept"))).open(QIODevice::WriteOnly));
    // The rename onto a folder fails.
    QVERIFY(!renameReplacement(file, target));
    QVERIFY(QFileInfo(target).isDir());
    // The folder keeps its contents; the failed rename neither removed nor replaced it.
    QCOMPARE(QDir(target).entryList(QDir::Files), QStringList{QStringLiteral("kept")});
    // No temporary is left behind after the failed rename.
    QCOMPARE(entries(), (QStringList{QStringLiteral("movie_cut.sub"), QStringLiteral("out")}));
}

void ReplaceFileTest::folderAtPathIsRefusedAtOpen()
{
    // No rename could replace it, so nothing is written first.
    QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("out")));
    QFile file;
    // The open is refused up front, since a rename could not replace a folder.
    QVERIFY(!openReplacement(file, path(QStringLiteral("out"))));
    // A refused open leaves the file closed.
    QVERIFY(!file.isOpen());
    // No temporary was created for the refused target.
    QCOMPARE(entries(), (QStringList{QStringLiteral("movie_cut.sub"), QStringLiteral("out")}));
}

void ReplaceFileTest::finishedTemporaryWaitsForRename()
{
    const QString sub = path(QStringLiteral("movie_cut.sub"));
    const QString index = path(QStringLiteral("movie_cut.idx"));
    QFile subFile;
    QFile indexFile;
    QVERIFY(openReplacement(subFile, sub));
    // movie_cut.idx does not exist yet; a replacement can also create a new file.
    QVERIFY(openReplacement(indexFile, index));
    QCOMPARE(subFile.write("new sub"), qint64(7));
    QVERIFY(finishReplacement(subFile));
    // Finishing closes the file, while its temporary stays on disk with all 7 bytes.
    QVERIFY(!subFile.isOpen());
    QCOMPARE(QFileInfo(subFile.fileName()).size(), qint64(7));
    QCOMPARE(indexFile.write("new index"), qint64(9));
    QVERIFY(finishReplacement(indexFile));
    // Both are complete; nothing has replaced anything yet.
    QVERIFY(bytesOf(sub) == "an earlier, longer output");
    // The index target still doesn't exist.
    QVERIFY(!QFile::exists(index));
    // Three entries: the earlier movie_cut.sub and the two finished temporaries.
    QCOMPARE(entries().size(), 3);
    // Only now are both moved into place, one after the other, so neither target changes until
    // both temporaries are complete.
    QVERIFY(renameReplacement(subFile, sub));
    QVERIFY(renameReplacement(indexFile, index));
    // Called once after both renames, for the folder that holds both targets.
    QVERIFY(syncFolderOf(sub));
    QVERIFY(bytesOf(sub) == "new sub");
    QVERIFY(bytesOf(index) == "new index");
    QCOMPARE(entries(), (QStringList{QStringLiteral("movie_cut.idx"), QStringLiteral("movie_cut.sub")}));

    // A pair given up after one was finished leaves nothing behind.
    QVERIFY(openReplacement(subFile, sub));
    QVERIFY(finishReplacement(subFile));
    // Discarding after finishing removes the finished temporary, and the sub written above stays.
    discardReplacement(subFile);
    QCOMPARE(entries(), (QStringList{QStringLiteral("movie_cut.idx"), QStringLiteral("movie_cut.sub")}));
}

void ReplaceFileTest::temporaryNameStaysWithinTheLimit_data()
{
    QTest::addColumn<QString>("name");
    // 237 letters plus ".sub" make 241 bytes, short enough for the temporary to take the whole
    // name.
    QTest::newRow("241 bytes: borrowed whole") << QString(237, QLatin1Char('m')) + QStringLiteral(".sub");
    // Names of 248, 254 and 255 bytes: the letter count is the byte count less the 4 bytes of
    // ".sub".
    for (const int bytes : {248, 254, 255})
        QTest::addRow("%d bytes", bytes) << QString(bytes - 4, QLatin1Char('m')) + QStringLiteral(".sub");
    // Three bytes per letter in UTF-8 and a letter outside the BMP (four bytes,
    // two UTF-16 units): the name is cut between letters.
    QTest::newRow("three-byte letters") << QString(83, QChar(0x6587)) + QStringLiteral(".sub");
    // 62 letters of 4 bytes plus ".su" give 251 bytes; each letter is two UTF-16 units, so a cut
    // counted in units could split one.
    QTest::newRow("four-byte letters") << QString::fromUcs4(U"\U0001F600").repeated(62) + QStringLiteral(".su");
}

void ReplaceFileTest::temporaryNameStaysWithinTheLimit()
{
    QFETCH(QString, name);
    // Checks the row itself: the target name fits in 255 bytes as encoded for the file system.
    QVERIFY(QFile::encodeName(name).size() <= 255);
    const QString target = path(name);
    QFile file;
    QVERIFY(openReplacement(file, target));
    const QString temporary = QFileInfo(file.fileName()).fileName();
    // The temporary's name, encoded the same way, fits too; on failure the name is printed.
    QVERIFY2(QFile::encodeName(temporary).size() <= 255, qPrintable(temporary));
    QVERIFY(temporary.startsWith(QLatin1Char('.')));
    QVERIFY(temporary.endsWith(QLatin1String(".part")));
    // The name is borrowed from its start, up to what fits.
    const QString borrowed = temporary.mid(1, temporary.lastIndexOf(QLatin1Char('.'), -6) - 1);
    // What is borrowed is a leading part of the target's name, and below it is never empty.
    QVERIFY(name.startsWith(borrowed));
    QVERIFY(!borrowed.isEmpty());
    // A high surrogate at the end would mean a four-byte letter kept only its first UTF-16 unit.
    QVERIFY(!borrowed.back().isHighSurrogate()); // no letter cut in two
    QCOMPARE(file.write("new"), qint64(3));
    // The long name still commits to the right target.
    QVERIFY(commitReplacement(file, target));
    QVERIFY(bytesOf(target) == "new");
}

QTEST_APPLESS_MAIN(ReplaceFileTest)
#include "tst_replacefile.moc"
