#include "cutter.h"

#include "output/console.h"
#include "output/inputfile.h"
#include "output/replacefile.h"

#include <QFile>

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
    // The type is tested before the open: a FIFO would wait, a device never end.
    const QString indexText = isRegularFileWithin(indexPath, maxIndexFileSize)
                                  ? loadText(indexPath, QStringLiteral("auto"))
                                  : QString();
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
    // An earlier index is replaced only once the new one is complete on disk.
    QFile file;
    const QByteArray bytes = indexText.toUtf8();
    if (!openReplacement(file, outputPath)) {
        printLine(tr("Couldn't write to %1.").arg(outputPath));
        return false;
    }
    if (file.write(bytes) != bytes.size() || !commitReplacement(file, outputPath)) {
        discardReplacement(file);
        printLine(tr("Couldn't write to %1.").arg(outputPath));
        return false;
    }
    printLine(tr("Created %1.").arg(outputPath));
    return true;
}
