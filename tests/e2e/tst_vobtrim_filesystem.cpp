// Vobtrim against a hostile file system: links planted at the output names,
// output names that lead to an input, devices, FIFOs and oversized files where
// the inputs belong, a full disk, and names at the length limit. Each failure
// prints its one line, exits 1 and leaves the folder as it was.
#include "vobtrimrun.h"

#include <QProcess>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif


using namespace vobtrim;

namespace {

// Console lines shared by the expected results below, in the order in which the tool prints them.
const QString loading = QStringLiteral("Loading content of sample.idx.");
const QString target = QStringLiteral("Target output file name out/sample_cut.idx.");
const QString sizes = QStringLiteral("Adjusting file position to byte and calculating sizes.");
const QString marking = QStringLiteral("Marking unneeded lines,..");
const QString collecting = QStringLiteral("Collecting content for output .sub");

// The sample index with enough comment lines (which a cut keeps) that the cut
// index is larger than the cut .sub of the film-order cut (28,672 bytes).
QByteArray paddedIndex()
{
    // Each padding line is 56 bytes, so 2000 lines add 112,000 bytes, far more than the
    // 28,672-byte cut .sub.
    QByteArray index = sampleBytes(QStringLiteral("sample.idx"));
    for (int i = 0; i < 2000; ++i)
        index.append("# padding line to make the output index the larger file\n");
    return index;
}

// A small tmpfs mounted for one test, unmounted when it goes.
class SmallDisk
{
public:
    // The mount may fail, for example without permission. The test then learns of it through
    // isMounted and skips.
    explicit SmallDisk(const QString &path)
        : path(path)
    {
        QDir().mkpath(path);
        mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                             QStringLiteral("-o"), QStringLiteral("size=64k"),
                                                             QStringLiteral("tmpfs"), path})
                  == 0;
    }
    // Unmounts only a disk that this object mounted.
    ~SmallDisk()
    {
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {path});
    }

    bool isMounted() const { return mounted; }

    // Fills the disk up to the last byte but room.
    void fill(qint64 room) const
    {
        // Writing the reserve first and removing it last leaves about `room` bytes free, after the
        // filler has taken every other byte.
        const QString reserve = path + QStringLiteral("/reserve");
        writeUntilFull(reserve, room);
        writeUntilFull(path + QStringLiteral("/filler"), -1);
        QFile::remove(reserve);
    }

private:
    // A negative `limit` means writing until a write fails; otherwise writing stops once `limit`
    // bytes are in.
    static void writeUntilFull(const QString &file, qint64 limit)
    {
        QFile out(file);
        // Unbuffered, so that each write reaches the file and a full disk shows at that write.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            qFatal("can't create %s", qPrintable(file));
        const QByteArray block(4096, 'f');
        for (qint64 written = 0; limit < 0 || written < limit;) {
            // The last block is shortened to what is left: a limit of 5000 writes 4096 bytes and
            // then 904.
            const qint64 size = limit < 0 ? block.size() : qMin<qint64>(block.size(), limit - written);
            const qint64 put = out.write(block.constData(), size);
            // A write that puts nothing or fails means the disk is full, which ends the block
            // loop.
            if (put <= 0)
                break;
            written += put;
        }
        // The last bytes of a page that a block didn't fit.
        while (limit < 0 && out.write("f", 1) == 1) {
        }
    }

    // The mount point, made by the constructor and given to umount by the destructor.
    QString path;
    // True only when mount exited with 0.
    bool mounted = false;
};

} // namespace

// Each slot sets up a file-system trap or a limit at one of the tool's input or output names.
class VobtrimFileSystemTest : public QObject
{
    Q_OBJECT

private slots:
    void linkAtOutputNameIsReplaced_data();
    void linkAtOutputNameIsReplaced();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void outputThatIsAnInputIsRefused_data();
    void outputThatIsAnInputIsRefused();
    void fullDiskKeepsEarlierOutputs_data();
    void fullDiskKeepsEarlierOutputs();
    void failedWriteKeepsEarlierPair_data();
    void failedWriteKeepsEarlierPair();
    void longNamesAreWritten_data();
    void longNamesAreWritten();
};

// A symbolic link is planted at each output name, pointing at a file that either exists or
// doesn't.
void VobtrimFileSystemTest::linkAtOutputNameIsReplaced_data()
{
    QTest::addColumn<QString>("linkName");
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("cut .sub, target exists") << QStringLiteral("sample_cut.sub") << true;
    QTest::newRow("cut .sub, target doesn't exist") << QStringLiteral("sample_cut.sub") << false;
    QTest::newRow("output index, target exists") << QStringLiteral("out/sample_cut.idx") << true;
    QTest::newRow("output index, target doesn't exist") << QStringLiteral("out/sample_cut.idx") << false;
}

void VobtrimFileSystemTest::linkAtOutputNameIsReplaced()
{
    QFETCH(QString, linkName);
    QFETCH(bool, targetExists);
    WorkFolder folder;
    folder.addPair(QStringLiteral("sample.idx"));
    // The folder "victim" holds the link target, so that any file created or changed through the
    // link would show up in its listing.
    folder.write(QStringLiteral("victim/"));
    const QString victim = folder.path(QStringLiteral("victim/authorized_keys"));
    if (targetExists)
        folder.write(QStringLiteral("victim/authorized_keys"), QByteArrayLiteral("ssh-ed25519 AAAA me\n"));
    // QFile::link makes a symbolic link at the output name that points at `victim`.
    QVERIFY(QFile::link(victim, folder.path(linkName)));
    const QStringList victimBefore = QDir(folder.path(QStringLiteral("victim"))).entryList(QDir::Files | QDir::Hidden);

    const ToolRun run = folder.run({QStringLiteral("sample.idx"), filmOrderCutList(), QStringLiteral("out")});
    QVERIFY(run.finished);
    QCOMPARE(linesOf(run), successLines(QStringLiteral("sample.idx"), QStringLiteral("out/sample_cut.idx"),
                                        QStringLiteral("sample_cut.sub")));
    QCOMPARE(run.exitCode, 0);
    const QFileInfo replaced(folder.path(linkName));
    // The run must replace the link with a regular file rather than write through it.
    QVERIFY(!replaced.isSymLink());
    QVERIFY(replaced.isFile());
    // The file name of `replaced` is either "sample_cut.sub" or "sample_cut.idx", which picks the
    // matching expected file.
    QVERIFY(bytesOf(folder.path(linkName)) == expectedBytes(QStringLiteral("film-order"), replaced.fileName()));
    // No file may appear in `victim`, including in rows where the link pointed at a name that
    // didn't exist yet.
    QCOMPARE(QDir(folder.path(QStringLiteral("victim"))).entryList(QDir::Files | QDir::Hidden), victimBefore);
    if (targetExists)
        QCOMPARE(bytesOf(victim), QByteArrayLiteral("ssh-ed25519 AAAA me\n"));
}

// An index that is refused fails right after loading. A .sub that is refused gets as far as the
// marking line, because it is opened later.
void VobtrimFileSystemTest::onlyRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("name"); // sample.idx or sample.sub
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("lines");
    const QStringList indexRefused{loading, QStringLiteral("Couldn't read index file: sample.idx")};
    const QStringList subRefused{loading, target, sizes, marking, QStringLiteral("Couldn't open .sub file: sample.sub")};
    QTest::newRow("index links to a device") << QStringLiteral("sample.idx") << QStringLiteral("device") << indexRefused;
    QTest::newRow("index is a FIFO") << QStringLiteral("sample.idx") << QStringLiteral("fifo") << indexRefused;
    QTest::newRow("index above 64 MiB") << QStringLiteral("sample.idx") << QStringLiteral("oversized") << indexRefused;
    QTest::newRow(".sub links to a device") << QStringLiteral("sample.sub") << QStringLiteral("device") << subRefused;
    QTest::newRow(".sub is a FIFO") << QStringLiteral("sample.sub") << QStringLiteral("fifo") << subRefused;
}

void VobtrimFileSystemTest::onlyRegularFilesAreRead()
{
#ifndef Q_OS_UNIX
    QSKIP("devices and FIFOs are made the Unix way");
#else
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QStringList, lines);
    WorkFolder folder;
    folder.addPair(QStringLiteral("sample.idx"));
    const QString path = folder.path(name);
    // The pair's own file goes, so that the row's device link, FIFO or oversized file can take its
    // name.
    QVERIFY(QFile::remove(path));
    if (kind == QLatin1String("device")) {
        // A link to /dev/zero would give endless bytes if it were read.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        // Sparse: one byte past the limit costs no disk.
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // The size is 64 << 20 = 67,108,864 bytes plus 1, just over the limit named in the row.
        QVERIFY(big.resize((qint64(64) << 20) + 1));
    }
    folder.write(QStringLiteral("out/sample_cut.idx"), QByteArrayLiteral("earlier index\n"));
    folder.write(QStringLiteral("sample_cut.sub"), QByteArrayLiteral("earlier sub"));
    const QStringList before = folder.snapshot();

    // A FIFO nobody writes to would hold the run forever: it must end at once.
    const ToolRun run = folder.run({QStringLiteral("sample.idx"), filmOrderCutList(), QStringLiteral("out")}, 20000);
    // `finished` would be false if the tool still hung on the FIFO when the limit given to run ran
    // out.
    QVERIFY(run.finished);
    QCOMPARE(linesOf(run), lines);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(folder.snapshot(), before);
#endif
}

void VobtrimFileSystemTest::outputThatIsAnInputIsRefused_data()
{
    QTest::addColumn<QString>("linkName");   // made a link to (or, hard, another name of) target
    QTest::addColumn<QString>("linkTarget"); // holds the bytes of the input that linkName stands for
    QTest::addColumn<bool>("hardLink");
    QTest::addColumn<QString>("line");
    QTest::newRow(".sub links to the cut .sub") << QStringLiteral("sample.sub") << QStringLiteral("sample_cut.sub")
                                                << false
                                                << QStringLiteral("Output sample_cut.sub is the input sample.sub.");
    QTest::newRow("index links to the output index")
        << QStringLiteral("sample.idx") << QStringLiteral("out/sample_cut.idx") << false
        << QStringLiteral("Output out/sample_cut.idx is the input sample.idx.");
    QTest::newRow("cut .sub links to the .sub") << QStringLiteral("sample_cut.sub") << QStringLiteral("sample.sub")
                                                << false
                                                << QStringLiteral("Output sample_cut.sub is the input sample.sub.");
    QTest::newRow("output index links to the .sub")
        << QStringLiteral("out/sample_cut.idx") << QStringLiteral("sample.sub") << false
        << QStringLiteral("Output out/sample_cut.idx is the input sample.sub.");
    QTest::newRow("cut .sub is a hard link of the .sub")
        << QStringLiteral("sample_cut.sub") << QStringLiteral("sample.sub") << true
        << QStringLiteral("Output sample_cut.sub is the input sample.sub.");
}

// Builds each row either as a symbolic link or, for the last row, as a hard link, so that an
// output name and an input name lead to the same bytes.
void VobtrimFileSystemTest::outputThatIsAnInputIsRefused()
{
#ifndef Q_OS_UNIX
    QSKIP("hard links are made the Unix way");
#else
    QFETCH(QString, linkName);
    QFETCH(QString, linkTarget);
    QFETCH(bool, hardLink);
    QFETCH(QString, line);
    WorkFolder folder;
    folder.addPair(QStringLiteral("sample.idx"));
    // "sample_cut.sub" starts with "sample_", not "sample.", so only real inputs count here. For
    // ".sub links to the cut .sub", the sub bytes move to sample_cut.sub, and sample.sub is
    // removed and then made a link to it.
    const bool targetIsInput = linkTarget.startsWith(QLatin1String("sample."));
    if (!targetIsInput) {
        // The input's bytes live at the output name; the input name points there.
        folder.write(linkTarget, bytesOf(folder.path(linkName)));
        QVERIFY(QFile::remove(folder.path(linkName)));
    }
    // link(existing, new) gives the file a second name, so both names share one file and no
    // symbolic link exists.
    if (hardLink)
        QCOMPARE(::link(QFile::encodeName(folder.path(linkTarget)).constData(),
                        QFile::encodeName(folder.path(linkName)).constData()),
                 0);
    else
        QVERIFY(QFile::link(folder.path(linkTarget), folder.path(linkName)));
    const QStringList before = folder.snapshot();

    const ToolRun run = folder.run({QStringLiteral("sample.idx"), filmOrderCutList(), QStringLiteral("out")});
    QVERIFY(run.finished);
    // The refusal comes right after the target line, before any size is worked out.
    QCOMPARE(linesOf(run), (QStringList{loading, target, line}));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(folder.snapshot(), before);
#endif
}

void VobtrimFileSystemTest::fullDiskKeepsEarlierOutputs_data()
{
    // When true, the pair and the cut .sub sit on the small disk and the index goes to "out".
    // Otherwise only the output index goes to the disk.
    QTest::addColumn<bool>("pairOnDisk"); // else the output folder is the small disk
    QTest::addColumn<int>("room");        // bytes left free on it
    QTest::newRow("cut .sub, disk full") << true << 0;
    // 8192 free bytes is less than the 28,672-byte cut .sub, so the disk runs full part-way
    // through the copy.
    QTest::newRow("cut .sub, disk fills up during the copy") << true << 8192;
    QTest::newRow("output index, disk full after the cut .sub is complete") << false << 0;
}

void VobtrimFileSystemTest::fullDiskKeepsEarlierOutputs()
{
#ifndef Q_OS_UNIX
    QSKIP("needs a small tmpfs, mounted the Unix way");
#else
    QFETCH(bool, pairOnDisk);
    QFETCH(int, room);
    // A tmpfs can only be mounted as root.
    if (geteuid() != 0)
        QSKIP("mounting the small tmpfs that runs full needs root; failedWriteKeepsEarlierPair checks the same failures with a file size limit");
    WorkFolder folder;
    // The disk is mounted at "disk" inside the work folder, so it appears in the snapshot like any
    // other folder.
    SmallDisk disk(folder.path(QStringLiteral("disk")));
    if (!disk.isMounted())
        QSKIP("mount -t tmpfs failed (no mount permission in this container?); the full disk is not checked");

    const QString pairFolder = pairOnDisk ? QStringLiteral("disk/") : QString();
    const QString outputFolder = pairOnDisk ? QStringLiteral("out") : QStringLiteral("disk");
    folder.addPair(pairFolder + QStringLiteral("sample.idx"));
    // The earlier index lies in whichever folder the run writes the index to, "out" or "disk".
    folder.write(outputFolder + QStringLiteral("/sample_cut.idx"), QByteArrayLiteral("earlier index\n"));
    if (pairOnDisk)
        folder.write(QStringLiteral("disk/sample_cut.sub"), QByteArrayLiteral("earlier sub"));
    // The disk is filled only after all setup writes, which need room of their own on it.
    disk.fill(room);
    const QStringList before = folder.snapshot();

    const ToolRun run = folder.run({pairFolder + QStringLiteral("sample.idx"), filmOrderCutList(), outputFolder});
    QVERIFY(run.finished);
    const QString indexPath = pairFolder + QStringLiteral("sample.idx");
    const QString outputIndex = outputFolder + QStringLiteral("/sample_cut.idx");
    const QString cutSub = pairFolder + QStringLiteral("sample_cut.sub");
    // Two cases: with the pair on the disk, the cut .sub fails; otherwise the cut .sub succeeds
    // and the index fails.
    if (pairOnDisk) {
        QCOMPARE(linesOf(run), (QStringList{QStringLiteral("Loading content of %1.").arg(indexPath),
                                            QStringLiteral("Target output file name %1.").arg(outputIndex), sizes,
                                            marking, collecting,
                                            QStringLiteral("Couldn't write .sub output to: %1").arg(cutSub)}));
    } else {
        // The cut .sub was complete before the index failed; it is not put
        // in place without its index.
        QCOMPARE(linesOf(run), linesUpToTimestamps(indexPath, outputIndex, cutSub)
                                   << QStringLiteral("Couldn't write to %1.").arg(outputIndex));
    }
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(folder.snapshot(), before);
#endif
}

void VobtrimFileSystemTest::failedWriteKeepsEarlierPair_data()
{
    QTest::addColumn<QByteArray>("indexBytes");
    QTest::addColumn<qint64>("fileSizeLimit");
    QTest::addColumn<QStringList>("lines");
    const QStringList subFails{loading, target, sizes, marking, collecting,
                               QStringLiteral("Couldn't write .sub output to: sample_cut.sub")};
    const QByteArray index = sampleBytes(QStringLiteral("sample.idx"));
    QTest::newRow("cut .sub, first write fails") << index << qint64(0) << subFails;
    QTest::newRow("cut .sub, a write part-way fails") << index << qint64(8192) << subFails;
    // With a 40,000-byte limit, the 28,672-byte cut .sub fits, but the padded index, more than
    // 112,000 bytes, does not.
    QTest::newRow("output index fails after the cut .sub is complete")
        << paddedIndex() << qint64(40000)
        << (linesUpToTimestamps(QStringLiteral("sample.idx"), QStringLiteral("out/sample_cut.idx"),
                                QStringLiteral("sample_cut.sub"))
            << QStringLiteral("Couldn't write to out/sample_cut.idx."));
}

void VobtrimFileSystemTest::failedWriteKeepsEarlierPair()
{
#ifndef Q_OS_UNIX
    QSKIP("the file size limit is set the Unix way");
#else
    QFETCH(QByteArray, indexBytes);
    QFETCH(qint64, fileSizeLimit);
    QFETCH(QStringList, lines);
    WorkFolder folder;
    folder.addPair(QStringLiteral("sample.idx"), indexBytes);
    folder.write(QStringLiteral("out/sample_cut.idx"), QByteArrayLiteral("earlier index\n"));
    folder.write(QStringLiteral("sample_cut.sub"), QByteArrayLiteral("earlier sub"));
    const QStringList before = folder.snapshot();

    // Called through runTool rather than the work folder's run, so that a file size limit can be
    // passed, along with the root as working directory and a timeout of 120,000.
    const ToolRun run = runTool(QStringLiteral(VOBTRIM_BIN),
                                {QStringLiteral("sample.idx"), filmOrderCutList(), QStringLiteral("out")},
                                folder.root(), 120000, fileSizeLimit);
    QVERIFY(run.finished);
    QCOMPARE(linesOf(run), lines);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(folder.snapshot(), before);
#endif
}

void VobtrimFileSystemTest::longNamesAreWritten_data()
{
    QTest::addColumn<int>("outputNameBytes"); // of sample_cut.sub's and the output index's name
    QTest::addColumn<QString>("letter");
    // 255 bytes is the usual limit for one file name on Linux file systems, so the 255-byte rows
    // leave no room to spare.
    for (const int bytes : {248, 251, 254, 255})
        QTest::addRow("%d bytes", bytes) << bytes << QStringLiteral("a");
    // Two bytes per letter in UTF-8: the temporary's name is cut between letters.
    QTest::newRow("254 bytes of two-byte letters") << 254 << QStringLiteral("\u00e4");
}

void VobtrimFileSystemTest::longNamesAreWritten()
{
    QFETCH(int, outputNameBytes);
    QFETCH(QString, letter);
    // "_cut.idx" is 8 bytes; the stem's bytes make up the rest.
    const int stemBytes = outputNameBytes - 8;
    const int letterBytes = int(letter.toUtf8().size());
    // The remainder is padded with 's' and the rest is filled with the letter. A 246-byte stem of
    // "ä" gives 0 's' and 123 letters, and 247 bytes of "a" gives 247 letters.
    const QString stem = QString(stemBytes % letterBytes, QLatin1Char('s')) + letter.repeated(stemBytes / letterBytes);
    // Checks the arithmetic, so that a wrong stem length fails here rather than as a puzzling tool
    // error.
    QCOMPARE(int((stem + QStringLiteral("_cut.idx")).toUtf8().size()), outputNameBytes);
    WorkFolder folder;
    // The input name is 4 bytes shorter than the output names, since ".idx" replaces "_cut.idx".
    folder.addPair(stem + QStringLiteral(".idx"));
    // An earlier pair is replaced.
    folder.write(QStringLiteral("out/") + stem + QStringLiteral("_cut.idx"), QByteArrayLiteral("earlier index\n"));
    folder.write(stem + QStringLiteral("_cut.sub"), QByteArrayLiteral("earlier sub"));

    const ToolRun run = folder.run({stem + QStringLiteral(".idx"), filmOrderCutList(), QStringLiteral("out")});
    QVERIFY(run.finished);
    QCOMPARE(linesOf(run), successLines(stem + QStringLiteral(".idx"), QStringLiteral("out/") + stem + QStringLiteral("_cut.idx"),
                                        stem + QStringLiteral("_cut.sub")));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(bytesOf(folder.path(QStringLiteral("out/") + stem + QStringLiteral("_cut.idx"))),
             expectedBytes(QStringLiteral("film-order"), QStringLiteral("sample_cut.idx")));
    QVERIFY(bytesOf(folder.path(stem + QStringLiteral("_cut.sub")))
            == expectedBytes(QStringLiteral("film-order"), QStringLiteral("sample_cut.sub")));
    // Five entries: both inputs, both outputs and "out". A temporary named after a long stem would
    // be a sixth.
    QCOMPARE(folder.snapshot().size(), 5); // both inputs, both outputs, out/: no temporary left
}

// Builds a main() with a QCoreApplication and no GUI that runs every slot of the class.
QTEST_GUILESS_MAIN(VobtrimFileSystemTest)
#include "tst_vobtrim_filesystem.moc"
