// Both tools on a standard error that takes no line (/dev/full, where every write fails with
// ENOSPC): a run that would end with 0 ends with 1; a run that already failed keeps its code.
#include "runtool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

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

// Runs the tool in `folder` with standard error on a pipe whose reader is gone (standard output
// on /dev/null). Returns its exit code, or -1000 when it did not exit (a signal ended it).
int runWithClosedStandardError(const QString &program, const QStringList &arguments, const QString &folder)
{
    int ends[2];
    if (pipe(ends) != 0)
        return -2000;
    close(ends[0]);
    QList<QByteArray> words{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        words.append(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const QByteArray where = QFile::encodeName(folder);
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, 1) < 0 || dup2(ends[1], 2) < 0 || chdir(where.constData()) != 0)
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(ends[1]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1000;
    return WEXITSTATUS(status);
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

    // A front end that stops reading: the run still does its work, then says so by its code.
    void closedPipeTurnsSuccessIntoOne_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("written"); // the output the run still writes, if any
        QTest::newRow("gopscan, a completed count")
            << QStringLiteral(GOPSCAN_BIN) << QStringList{QStringLiteral(SAMPLES_DIR "/video/h264-ipb.264")}
            << QString();
        QTest::newRow("vobtrim, a written cut")
            << QStringLiteral(VOBTRIM_BIN)
            << QStringList{QStringLiteral(SAMPLES_DIR "/text/film.srt"),
                           QStringLiteral("00:00:00:000-00:00:10:000"), QStringLiteral(".")}
            << QStringLiteral("film_cut.srt");
    }
    void closedPipeTurnsSuccessIntoOne()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, written);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QCOMPARE(runWithClosedStandardError(program, arguments, folder.path()), 1);
        const QStringList expected = written.isEmpty() ? QStringList() : QStringList{written};
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), expected);
    }
};

QTEST_GUILESS_MAIN(StandardErrorTest)
#include "tst_standarderror.moc"
