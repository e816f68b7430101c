// Outputs replace their path only when complete on disk, and replace a link
// itself instead of writing through it.
#include "output/replacefile.h"
#include "vobsub/indexrecords.h"
#include "vobsub/subcontent.h"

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
    explicit FillingFile(qint64 room)
        : room(room)
    {
    }

protected:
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

private:
    QString path(const QString &name) const { return folder->filePath(name); }
    QStringList entries() const
    {
        return QDir(folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                              QDir::Name);
    }
    QScopedPointer<QTemporaryDir> folder;
};

void ReplaceFileTest::init()
{
    folder.reset(new QTemporaryDir);
    QFile earlier(path(QStringLiteral("movie_cut.sub")));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    QCOMPARE(earlier.write("an earlier, longer output"), qint64(25));
}

void ReplaceFileTest::commitReplacesEarlierContent()
{
    const QString target = path(QStringLiteral("movie_cut.sub"));
    QFile file;
    QVERIFY(openReplacement(file, target));
    QCOMPARE(QFileInfo(file.fileName()).absolutePath(), QFileInfo(target).absolutePath());
    QCOMPARE(file.write("new"), qint64(3));
    QVERIFY(bytesOf(target) == "an earlier, longer output");
    QVERIFY(commitReplacement(file, target));
    QVERIFY(bytesOf(target) == "new");
    QCOMPARE(entries(), QStringList{QStringLiteral("movie_cut.sub")});
}

void ReplaceFileTest::everyWriteReachesTheFileAtOnce()
{
    // Nothing waits in a buffer, so no failure can hide in a last flush.
    QFile file;
    QVERIFY(openReplacement(file, path(QStringLiteral("movie_cut.sub"))));
    QCOMPARE(file.write(QByteArray(5000, 'x')), qint64(5000));
    QCOMPARE(QFileInfo(file.fileName()).size(), qint64(5000));
    discardReplacement(file);
    QCOMPARE(entries(), QStringList{QStringLiteral("movie_cut.sub")});
}

void ReplaceFileTest::linkIsReplacedNotItsTarget_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("link to an existing file") << true;
    QTest::newRow("dangling link") << false;
}

void ReplaceFileTest::linkIsReplacedNotItsTarget()
{
    QFETCH(bool, targetExists);
    const QString victim = path(QStringLiteral("keys"));
    if (targetExists)
        QVERIFY(QFile::copy(path(QStringLiteral("movie_cut.sub")), victim));
    const QString link = path(QStringLiteral("movie_cut.idx"));
    QVERIFY(QFile::link(victim, link));

    QFile file;
    QVERIFY(openReplacement(file, link));
    QCOMPARE(file.write("new"), qint64(3));
    QVERIFY(commitReplacement(file, link));

    QVERIFY(!QFileInfo(link).isSymLink());
    QVERIFY(bytesOf(link) == "new");
    QCOMPARE(QFile::exists(victim), targetExists);
    if (targetExists)
        QVERIFY(bytesOf(victim) == "an earlier, longer output");
}

void ReplaceFileTest::fullDiskKeepsEarlierOutput()
{
    const QString target = path(QStringLiteral("movie_cut.sub"));
    QByteArray content(3 * 1024 * 1024, 'c');
    QBuffer input(&content);
    QVERIFY(input.open(QIODevice::ReadOnly));
    IndexRecords records;
    records.entries.append(EntryRecord());
    records.entries.last().size = content.size();

    // The disk fills up in the last block of the copy.
    FillingFile file(content.size() - 10);
    QVERIFY(openReplacement(file, target));
    QCOMPARE(copyKeptRanges(input, file, records), CopyResult::WriteFailed);
    discardReplacement(file);
    QVERIFY(bytesOf(target) == "an earlier, longer output");
    QCOMPARE(entries(), QStringList{QStringLiteral("movie_cut.sub")});
}

void ReplaceFileTest::failedRenameKeepsWhatStandsThere()
{
    const QString target = path(QStringLiteral("out"));
    QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("out")));
    QVERIFY(QFile(path(QStringLiteral("out/kept"))).open(QIODevice::WriteOnly));
    QFile file;
    QVERIFY(openReplacement(file, target));
    QCOMPARE(file.write("new"), qint64(3));
    QVERIFY(!commitReplacement(file, target));
    QVERIFY(QFileInfo(target).isDir());
    QCOMPARE(QDir(target).entryList(QDir::Files), QStringList{QStringLiteral("kept")});
    QCOMPARE(entries(), (QStringList{QStringLiteral("movie_cut.sub"), QStringLiteral("out")}));
}

QTEST_APPLESS_MAIN(ReplaceFileTest)
#include "tst_replacefile.moc"
