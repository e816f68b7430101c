#include "cutter.h"

#include "console.h"

#include <QSaveFile>

Cutter::Cutter(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("Vobtrim"));
}

bool Cutter::run(const QString &indexPath, const QString &subPath, const QStringList &cutList,
                 const QString &outputFolder)
{
    const bool written = runSteps(indexPath, subPath, cutList, outputFolder);
    emit closeApplication();
    return written;
}

bool Cutter::runSteps(const QString &indexPath, const QString &subPath, const QStringList &cutList,
                      const QString &outputFolder)
{
    printLine(tr("Loading content of %1.").arg(indexPath));
    const QString indexText = loadText(indexPath, QStringLiteral("auto"));
    // An empty index has no lines to cut.
    if (indexText.isEmpty()) {
        printLine(tr("Couldn't read index file: %1").arg(indexPath));
        return false;
    }
    const QString outputPath = outputIndexPath(indexPath, outputFolder);
    printLine(tr("Target output file name %1.").arg(outputPath));
    const QString newIndexText = cutIndex(indexText, subPath, cutList, indexPath);
    if (newIndexText.isNull())
        return false;
    return writeOutputIndex(outputPath, newIndexText);
}

bool Cutter::writeOutputIndex(const QString &outputPath, const QString &indexText)
{
    // QSaveFile replaces an earlier index only once the new one is complete.
    QSaveFile file(outputPath);
    const QByteArray bytes = indexText.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        printLine(tr("Couldn't write to %1.").arg(outputPath));
        return false;
    }
    printLine(tr("Created %1.").arg(outputPath));
    return true;
}
