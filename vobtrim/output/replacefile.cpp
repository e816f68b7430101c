#include "output/replacefile.h"

#include "output/platformfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

constexpr int creationTries = 16;

QString temporaryPathBeside(const QString &path)
{
    const QFileInfo info(path);
    // A leading dot keeps the half-written file out of ordinary listings.
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QLatin1Char('.')
                               + QString::number(QRandomGenerator::global()->generate(), 36)
                               + QStringLiteral(".part"));
}

} // namespace

bool openReplacement(QFile &file, const QString &path)
{
    // NewOnly never opens an existing name, nor follows a link planted there.
    for (int i = 0; i < creationTries; ++i) {
        file.setFileName(temporaryPathBeside(path));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return true;
        if (file.exists())
            continue;
        return false;
    }
    return false;
}

bool commitReplacement(QFile &file, const QString &path)
{
    if (!file.isOpen())
        return false;
    // An unbuffered file has nothing left to flush; the check keeps it honest.
    const bool written = file.error() == QFileDevice::NoError && file.flush() && syncToDisk(file);
    file.close();
    if (!written || file.error() != QFileDevice::NoError || !renameOver(file.fileName(), path)) {
        file.remove();
        return false;
    }
    return true;
}

void discardReplacement(QFile &file)
{
    file.close();
    file.remove();
}
