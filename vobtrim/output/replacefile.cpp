#include "output/replacefile.h"

#include "output/interruptcleanup.h"
#include "output/platformfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

constexpr int creationTries = 16;
// The longest file name most file systems take, in bytes.
constexpr int maxFileNameBytes = 255;

// The file name, cut at a character boundary to at most maxBytes bytes as the
// file system stores it.
QString shortenedName(const QString &name, int maxBytes)
{
    QString shortened = name;
    while (QFile::encodeName(shortened).size() > maxBytes) {
        int cut = shortened.size() - 1;
        if (cut > 0 && shortened.at(cut).isLowSurrogate())
            --cut;
        shortened.truncate(cut);
    }
    return shortened;
}

QString temporaryPathBeside(const QString &path)
{
    const QFileInfo info(path);
    const QString random = QString::number(QRandomGenerator::global()->generate(), 36);
    const QString suffix = QStringLiteral(".part");
    // A leading dot keeps the half-written file out of ordinary listings.
    const int room = maxFileNameBytes - 2 - int(QFile::encodeName(random + suffix).size());
    return info.dir().filePath(QLatin1Char('.') + shortenedName(info.fileName(), room) + QLatin1Char('.') + random
                               + suffix);
}

} // namespace

bool openReplacement(QFile &file, const QString &path)
{
    const QFileInfo target(path);
    if (target.isDir() && !target.isSymLink())
        return false;
    // NewOnly never opens an existing name, nor follows a link planted there.
    // An interrupt waits until the temporary it would have to remove is noted.
    holdInterrupts(true);
    bool opened = false;
    for (int i = 0; i < creationTries && !opened; ++i) {
        file.setFileName(temporaryPathBeside(path));
        opened = file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
        if (opened)
            trackTemporary(file.fileName());
        else if (!file.exists())
            break;
    }
    holdInterrupts(false);
    return opened;
}

bool finishReplacement(QFile &file)
{
    if (!file.isOpen())
        return false;
    // An unbuffered file has nothing left to flush; the check keeps it honest.
    const bool written = file.error() == QFileDevice::NoError && file.flush() && syncToDisk(file);
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        file.remove();
        forgetTemporary(file.fileName());
        return false;
    }
    return true;
}

bool renameReplacement(QFile &file, const QString &path)
{
    const bool renamed = renameOver(file.fileName(), path);
    if (!renamed)
        file.remove();
    forgetTemporary(file.fileName());
    return renamed;
}

bool syncFolderOf(const QString &path)
{
    return syncFolder(QFileInfo(path).absolutePath());
}

bool commitReplacement(QFile &file, const QString &path)
{
    return finishReplacement(file) && renameReplacement(file, path) && syncFolderOf(path);
}

void discardReplacement(QFile &file)
{
    file.close();
    file.remove();
    forgetTemporary(file.fileName());
}
