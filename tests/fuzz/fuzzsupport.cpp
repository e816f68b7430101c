#include "fuzzsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <streambuf>

namespace {

class DiscardingBuffer : public std::streambuf
{
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char *, std::streamsize count) override { return count; }
};

void dropMessage(QtMsgType, const QMessageLogContext &, const QString &)
{
}

} // namespace

void silenceConsole()
{
    static DiscardingBuffer discarding;
    std::cerr.rdbuf(&discarding);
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
