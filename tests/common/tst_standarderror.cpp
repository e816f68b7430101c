// Both tools on a standard error that takes no line (/dev/full, where every write fails with
// ENOSPC): a run that would end with 0 ends with 1; a run that already failed keeps its code.
#include "runtool.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run
{
    int exitCode = -1000;
    QByteArray standardOutput;
};

// Runs the tool in `folder` with standard error on `errorFile`, or captured when it is empty.
Run runWithStandardError(const QString &program, const QStringList &arguments,
                         const QString &folder, const QString &errorFile)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    if (!errorFile.isEmpty())
        process.setStandardErrorFile(errorFile);
    process.start();
    Run run;
    if (!process.waitForStarted() || !process.waitForFinished(120000)
        || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.standardOutput = process.readAllStandardOutput();
    return run;
}

} // namespace

class StandardErrorTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("this system has no /dev/full");
    }

    void failedLinesTurnSuccessIntoOne_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");         // with standard error taking every line
        QTest::addColumn<int>("exitCodeWhenFull"); // with standard error on /dev/full
        const QString gopscan = QStringLiteral(GOPSCAN_BIN);
        const QString vobtrim = QStringLiteral(VOBTRIM_BIN);
        const QString h264 = QStringLiteral(SAMPLES_DIR "/video/h264-ipb.264");
        QTest::newRow("gopscan, a completed count")
            << gopscan << QStringList{h264, QStringLiteral("noprogress")} << 0 << 1;
        QTest::newRow("gopscan, a completed count with its JSON object")
            << gopscan << QStringList{h264, QStringLiteral("json")} << 0 << 1;
        QTest::newRow("gopscan, an unreadable input")
            << gopscan << QStringList{QStringLiteral("missing.264")} << 1 << 1;
        QTest::newRow("gopscan, no input") << gopscan << QStringList() << 255 << 255;
        QTest::newRow("gopscan --version, which writes nothing there")
            << gopscan << QStringList{QStringLiteral("--version")} << 0 << 0;
        QTest::newRow("vobtrim, a written cut")
            << vobtrim
            << QStringList{QStringLiteral(SAMPLES_DIR "/text/film.srt"),
                           QStringLiteral("00:00:00:000-00:00:10:000"), QStringLiteral(".")}
            << 0 << 1;
        QTest::newRow("vobtrim, a cut that can't be written")
            << vobtrim
            << QStringList{QStringLiteral(SAMPLES_DIR "/text/film.srt"),
                           QStringLiteral("00:00:00:000-00:00:10:000"), QStringLiteral("/proc")}
            << 1 << 1;
        QTest::newRow("vobtrim, bad arguments") << vobtrim << QStringList() << 255 << 255;
    }
    void failedLinesTurnSuccessIntoOne()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(int, exitCodeWhenFull);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const Run taken = runWithStandardError(program, arguments, folder.path(), QString());
        QCOMPARE(taken.exitCode, exitCode);
        QTemporaryDir fullFolder;
        QVERIFY(fullFolder.isValid());
        const Run full = runWithStandardError(program, arguments, fullFolder.path(),
                                              QStringLiteral("/dev/full"));
        QCOMPARE(full.exitCode, exitCodeWhenFull);
        // Standard output is not standard error: it still gets every byte.
        QCOMPARE(full.standardOutput, taken.standardOutput);
    }
};

QTEST_GUILESS_MAIN(StandardErrorTest)
#include "tst_standarderror.moc"
