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
    const QString shm = QStringLiteral("/dev/shm");
    const QString base = QDir(shm).exists() ? shm : QDir::tempPath();
    static const QTemporaryDir folder(base + QDir::separator() + QStringLiteral("videocut-fuzz-XXXXXX"));
    if (!folder.isValid())
        reportFinding("can't create a scratch folder in", base.toLocal8Bit());
    return folder.path();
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
    std::abort();
}
