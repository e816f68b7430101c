// Runs a built tool on its arguments in a working folder, in a UTF-8 locale,
// and captures its exit status and both output streams. A limit on the size of
// the files it writes stands in for a full disk without mounting one.
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

struct ToolRun
{
    int exitCode = -1000;      // the process exit status, 0..255 (-1 reads as 255)
    bool finished = false;     // false when the tool crashed or hung
    QByteArray standardError;  // everything the tool wrote to standard error
    QByteArray standardOutput; // only --help and --version write here

    // Standard error split at "\n"; a final line end gives no empty last entry.
    QList<QByteArray> errorLines() const
    {
        QList<QByteArray> lines = standardError.split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

// A process whose writes past fileSizeLimit bytes of any one file fail with
// EFBIG, as a write to a full disk fails (SIGXFSZ, which would kill it
// instead, is ignored). A negative limit sets none.
class LimitedProcess : public QProcess
{
public:
    explicit LimitedProcess(qint64 fileSizeLimit)
        : fileSizeLimit(fileSizeLimit)
    {
    }

protected:
    void setupChildProcess() override
    {
#ifdef Q_OS_UNIX
        if (fileSizeLimit < 0)
            return;
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        limit.rlim_cur = rlim_t(fileSizeLimit);
        limit.rlim_max = rlim_t(fileSizeLimit);
        setrlimit(RLIMIT_FSIZE, &limit);
#endif
    }

private:
    qint64 fileSizeLimit;
};

inline ToolRun runTool(const QString &program, const QStringList &arguments,
                       const QString &workingDirectory = QString(), int timeoutMs = 120000,
                       qint64 fileSizeLimit = -1)
{
    LimitedProcess process(fileSizeLimit);
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    ToolRun run;
    process.start();
    if (!process.waitForStarted())
        return run;
    process.closeWriteChannel();
    run.finished = process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit;
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitCode();
    run.standardError = process.readAllStandardError();
    run.standardOutput = process.readAllStandardOutput();
    return run;
}
