#include "fuzzsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

void dropMessage(QtMsgType, const QMessageLogContext &, const QString &)
{
}

// The fuzzer ends the process on a finding without running destructors, so reportFinding()
// removes the folder itself.
QString scratchTemplate()
{
    const QString shm = QStringLiteral("/dev/shm");
    const QString base = QDir(shm).exists() ? shm : QDir::tempPath();
    return base + QDir::separator() + QStringLiteral("videocut-fuzz-XXXXXX");
}

QTemporaryDir &scratch()
{
    static QTemporaryDir folder(scratchTemplate());
    if (!folder.isValid()) {
        std::fprintf(stderr, "can't create a scratch folder: %s\n", qPrintable(folder.errorString()));
        std::abort();
    }
    return folder;
}

} // namespace

void silenceConsole()
{
    // A stream in a failed state writes nothing; a swapped-in buffer would be gone by the
    // time the runtime flushes std::cerr at exit.
    std::cerr.setstate(std::ios_base::badbit);
    qInstallMessageHandler(dropMessage);
}

QString scratchFolder()
{
    return scratch().path();
}

bool writeWholeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
           && file.flush();
}

void reportFinding(const char *what, const QByteArray &detail)
{
    std::fprintf(stderr, "fuzz finding: %s: %s\n", what, detail.constData());
    std::fflush(stderr);
    scratch().remove();
    std::abort();
}
