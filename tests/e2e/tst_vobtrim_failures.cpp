// Failures after the argument checks: one line names the problem, the exit
// code is 1, and no output file is left behind or changed.
#include "vobtrimrun.h"

#include <QElapsedTimer>
#include <QThread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

using namespace vobtrim;

// Each failure case expects the same three results: exact console lines, exit code 1, and a work
// folder listing equal to the one taken just before the run.
class VobtrimFailuresTest : public QObject
{
    Q_OBJECT

private slots:
    void nothingWritten_data();
    void nothingWritten();
    void outputIndexNotWritable();
    void outputFolderNotWritable();
    void interruptedCutRemovesItsTemporaries_data();
    void interruptedCutRemovesItsTemporaries();
};

// The `folders` column lists folders made ahead of the files. A null byte array in `indexBytes` or
// `subBytes` means that file is not written at all.
void VobtrimFailuresTest::nothingWritten_data()
{
    QTest::addColumn<QStringList>("folders"); // made before the files
    QTest::addColumn<QByteArray>("indexBytes");
    QTest::addColumn<QByteArray>("subBytes");
    QTest::addColumn<QStringList>("lines");

    const QByteArray index = sampleBytes(QStringLiteral("sample.idx"));
    const QByteArray sub = sampleBytes(QStringLiteral("sample.sub"));
    const QString loading = QStringLiteral("Loading content of sample.idx.");
    const QString target = QStringLiteral("Target output file name out/sample_cut.idx.");
    const QString sizes = QStringLiteral("Adjusting file position to byte and calculating sizes.");
    const QString marking = QStringLiteral("Marking unneeded lines,..");
    // A null QByteArray is kept apart from the empty QByteArray("") of the "empty index" row,
    // which does write a file of 0 bytes.
    const QByteArray null;

    // A folder stands at the index's name and no file is written there, so the run fails right
    // after the loading line.
    QTest::newRow("index is a folder") << QStringList{QStringLiteral("sample.idx/")} << null << sub
                                       << QStringList{loading, QStringLiteral("Couldn't read index file: sample.idx")};
    // An index of 0 bytes fails at the same point and with the same line as a folder at the
    // index's name.
    QTest::newRow("empty index") << QStringList() << QByteArray("") << sub
                                 << QStringList{loading, QStringLiteral("Couldn't read index file: sample.idx")};
    // A folder has no end to measure the entries against: its open fails.
    QTest::newRow(".sub is a folder") << QStringList{QStringLiteral("sample.sub/")} << index << null
                                      << QStringList{loading, target, sizes, marking,
                                                     QStringLiteral("Couldn't open .sub file: sample.sub")};
    // Here the run gets as far as collecting the .sub content before the write fails.
    // nothingWritten then skips writing an earlier `sample_cut.sub`, because a folder already
    // holds that name.
    QTest::newRow("cut .sub is a folder")
        << QStringList{QStringLiteral("sample_cut.sub/")} << index << sub
        << QStringList{loading, target, sizes, marking, QStringLiteral("Collecting content for output .sub"),
                       QStringLiteral("Couldn't write .sub output to: sample_cut.sub")};
    // Two tracks are cut track by track: the second one's entry must point at a subtitle.
    QTest::newRow("second track points into a pack")
        << QStringList() << index + QByteArray("id: de, index: 1\r\n  timestamp: 00:00:03:000, filepos: 000000010\r\n") << sub
        << QStringList{loading, target, sizes,
                       QStringLiteral("Index sample.idx points at no subtitle at line 28: "
                                      "timestamp: 00:00:03:000, filepos: 000000010")};
    // Entry 17 sits exactly at the end (0 bytes long, fine), entry 18 beyond it.
    QTest::newRow("entries past the end of the .sub")
        << QStringList() << index << sub.left(0x9000)
        << QStringList{loading, target, sizes,
                       QStringLiteral("Index sample.idx points past the end of its .sub at line 24: "
                                      "timestamp: 00:03:02:000, filepos: 000009800")};

    // Entry lines that don't read: line 9 of the sample replaced.
    const QByteArray line9("timestamp: 00:00:10:100, filepos: 000001800");
    const QVector<QPair<const char *, QByteArray>> unreadable{
        {"two blanks before filepos", "timestamp: 00:00:10:100,  filepos: 000001800"},
        {"tab before filepos", "timestamp: 00:00:10:100,\tfilepos: 000001800"},
        {"fpos", "timestamp: 00:00:10:100, fpos: 000001800"},
        {"timestamps:", "timestamps: 00:00:10:100, filepos: 000001800"},
        {"NUL after the position", QByteArray("timestamp: 00:00:10:100, filepos: 000001800\0", 44)},
        {"text after the position", "timestamp: 00:00:10:100, filepos: 000001800 (forced)"},
        {"ten hexadecimal digits", "timestamp: 00:00:10:100, filepos: 0000001800"},
        {"no \", filepos: \"", "timestamp: 00:00:10:100; filepos: 000001800"},
        {"time code without milliseconds", "timestamp: 00:00:10, filepos: 000001800"},
        {"indented, CR LF line end", "  timestamp: 00:00:10:100, filepos: 0x1800\r"},
    };
    for (const auto &row : unreadable) {
        QByteArray bad = index;
        bad.replace(line9, row.second);
        // The expected message holds the trimmed line. Its explicit size keeps an embedded NUL,
        // which `trimmed` doesn't strip, and then the tab and the NUL are written as "\x09" and
        // "\x00". Trimming removes the indent and the CR of the last variant.
        QTest::newRow(row.first) << QStringList() << bad << sub
                                 << QStringList{loading, target, sizes,
                                                QStringLiteral("Index sample.idx has an unreadable entry at line 9: ")
                                                    + QString::fromUtf8(row.second.trimmed().constData(),
                                                                        row.second.trimmed().size())
                                                          .replace(QLatin1Char('\t'), QLatin1String("\\x09"))
                                                          .replace(QChar(0), QLatin1String("\\x00"))};
    }
}

void VobtrimFailuresTest::nothingWritten()
{
    QFETCH(QStringList, folders);
    QFETCH(QByteArray, indexBytes);
    QFETCH(QByteArray, subBytes);
    QFETCH(QStringList, lines);
    WorkFolder folder;
    // Folders come first, so that a file name such as "sample.idx" can't already be taken when the
    // folder is made.
    for (const QString &name : qAsConst(folders))
        folder.write(name);
    // Only null arrays skip the write. An empty one still makes a file of 0 bytes.
    if (!indexBytes.isNull())
        folder.write(QStringLiteral("sample.idx"), indexBytes);
    if (!subBytes.isNull())
        folder.write(QStringLiteral("sample.sub"), subBytes);
    // Outputs of an earlier run must survive a failed one.
    folder.write(QStringLiteral("out/sample_cut.idx"), QByteArrayLiteral("earlier index\n"));
    // When a folder stands at `sample_cut.sub`, no earlier file can be written there.
    if (!folders.contains(QStringLiteral("sample_cut.sub/")))
        folder.write(QStringLiteral("sample_cut.sub"), QByteArrayLiteral("earlier sub"));
    // The snapshot is taken after all setup and has to match again after the failed run.
    const QStringList before = folder.snapshot();

    const ToolRun run = folder.run({QStringLiteral("sample.idx"), filmOrderCutList(), QStringLiteral("out")});
    QVERIFY(run.finished);
    QCOMPARE(linesOf(run), lines);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(folder.snapshot(), before);
}

void VobtrimFailuresTest::outputIndexNotWritable()
{
    // The output folder can't take the index (a folder stands at its name): the
    // run fails before any work, and the earlier cut .sub stays.
    WorkFolder folder;
    folder.addPair(QStringLiteral("sample.idx"));
    // The trailing '/' makes a folder at the output index's name inside "out".
    folder.write(QStringLiteral("out/sample_cut.idx/"));
    folder.write(QStringLiteral("sample_cut.sub"), QByteArrayLiteral("earlier sub"));
    const QStringList before = folder.snapshot();

    const ToolRun run = folder.run({QStringLiteral("sample.idx"), filmOrderCutList(), QStringLiteral("out")});
    QVERIFY(run.finished);
    // The run stops after the target line and never reaches the size calculation.
    QCOMPARE(linesOf(run), (QStringList{QStringLiteral("Loading content of sample.idx."),
                                        QStringLiteral("Target output file name out/sample_cut.idx."),
                                        QStringLiteral("Couldn't write to out/sample_cut.idx.")}));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(folder.snapshot(), before);
}

void VobtrimFailuresTest::outputFolderNotWritable()
{
#ifndef Q_OS_UNIX
    QSKIP("folder permissions are set the Unix way");
#else
    // Permission bits don't hold root back, so under root the run would succeed and the test would
    // have nothing to show.
    if (geteuid() == 0)
        QSKIP("root writes into any folder; outputIndexNotWritable shows the same early failure");
    WorkFolder folder;
    folder.addPair(QStringLiteral("sample.idx"));
    folder.write(QStringLiteral("out/sample_cut.idx"), QByteArrayLiteral("earlier index\n"));
    folder.write(QStringLiteral("sample_cut.sub"), QByteArrayLiteral("earlier sub"));
    // The owner may list "out" and enter it but may not create or rename files in it.
    QVERIFY(QFile::setPermissions(folder.path(QStringLiteral("out")),
                                  QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QStringList before = folder.snapshot();

    const ToolRun run = folder.run({QStringLiteral("sample.idx"), filmOrderCutList(), QStringLiteral("out")});
    // Write permission comes back right after the run, before any check below can end the slot
    // early.
    QFile::setPermissions(folder.path(QStringLiteral("out")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(run.finished);
    QCOMPARE(linesOf(run), (QStringList{QStringLiteral("Loading content of sample.idx."),
                                        QStringLiteral("Target output file name out/sample_cut.idx."),
                                        QStringLiteral("Couldn't write to out/sample_cut.idx.")}));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(folder.snapshot(), before);
#endif
}

// Rows exist only on Unix, one per signal, sent while the cut is under way.
void VobtrimFailuresTest::interruptedCutRemovesItsTemporaries_data()
{
#ifdef Q_OS_UNIX
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
#endif
}

void VobtrimFailuresTest::interruptedCutRemovesItsTemporaries()
{
#ifndef Q_OS_UNIX
    QSKIP("signals are sent the Unix way");
#else
    QFETCH(int, signal);
    // One entry that reaches over a .sub of 2 GiB (a sparse file: nothing on disk), so
    // that its copy into the hidden temporary beside the .sub lasts long enough to be
    // interrupted while both temporaries exist.
    WorkFolder folder;
    // A single entry at position 0, so that the whole .sub belongs to it.
    folder.write(QStringLiteral("big.idx"), QByteArrayLiteral("timestamp: 00:00:01:000, filepos: 000000000\n"));
    folder.write(QStringLiteral("big.sub"));
    // The size is 2 << 30 = 2,147,483,648 bytes; resizing leaves the file sparse.
    QVERIFY(QFile::resize(folder.path(QStringLiteral("big.sub")), qint64(2) << 30));
    // This earlier index must come through the interrupted run with its bytes unchanged.
    folder.write(QStringLiteral("out/big_cut.idx"), QByteArrayLiteral("earlier index\n"));
    // Lists files in the root and in "out", hidden ones included, since the temporaries are
    // hidden. Root names come out as "/name" because the sub-path is empty.
    const auto names = [&folder] {
        QStringList all;
        for (const QString &sub : {QString(), QStringLiteral("out")})
            for (const QString &name : QDir(folder.path(sub)).entryList(QDir::Files | QDir::Hidden, QDir::Name))
                all.append(sub + QLatin1Char('/') + name);
        return all;
    };
    const QStringList before = names();

    QProcess process;
    process.setWorkingDirectory(folder.root());
    // Started directly rather than through the work folder's run, because the test needs the
    // process id to send a signal while the run is going on.
    process.start(QStringLiteral(VOBTRIM_BIN), {QStringLiteral("big.idx"), QStringLiteral("00:00:00:000-00:00:10:000"), QStringLiteral("out")});
    QVERIFY(process.waitForStarted());
    // Sent once the cut .sub's temporary stands beside the .sub.
    QElapsedTimer waited;
    waited.start();
    bool sent = false;
    // Polls every 200 microseconds for at most 60 seconds, and stops early if the process ends on
    // its own.
    while (!sent && process.state() == QProcess::Running && waited.elapsed() < 60000) {
        const QStringList now = names();
        // Two more files than before means that both temporaries exist.
        if (now.size() == before.size() + 2) {
            QCOMPARE(::kill(pid_t(process.processId()), signal), 0);
            sent = true;
        }
        QThread::usleep(200);
    }
    // Kills the process if the signal was never sent, so that waitForFinished below doesn't wait
    // the full minute on a cut that is still running.
    if (!sent)
        process.kill();
    QVERIFY(process.waitForFinished(60000));
    QVERIFY2(sent, "the cut ended before its temporaries were seen");
    // A normal exit with code 1 shows that the tool handled the signal itself rather than being
    // ended by it.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    // Equal listings show that both temporaries were removed and nothing else was left.
    QCOMPARE(names(), before);
    QCOMPARE(bytesOf(folder.path(QStringLiteral("out/big_cut.idx"))), QByteArrayLiteral("earlier index\n"));
#endif
}

QTEST_GUILESS_MAIN(VobtrimFailuresTest)
#include "tst_vobtrim_failures.moc"
