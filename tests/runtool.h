// Runs a built tool the way the front end does and captures what it reports.
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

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

inline ToolRun runTool(const QString &program, const QStringList &arguments,
                       const QString &workingDirectory = QString(), int timeoutMs = 120000)
{
    QProcess process;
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
