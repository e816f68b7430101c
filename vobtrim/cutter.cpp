#include "cutter.h"

#include "consolelines.h"
#include "output/cutfilename.h"
#include "output/inputfile.h"
#include "output/replacefile.h"
#include "output/sameinput.h"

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
    const QString cutSubPath = cutFileName(subPath);
    const QStringList inputs{indexPath, subPath};
    if (outputIsInput(cutSubPath, inputs) || outputIsInput(outputPath, inputs))
        return false;
    // The output folder must take the new index before any work is done.
    QFile index;
    if (!openReplacement(index, outputPath)) {
        printLine(tr("Couldn't write to %1.").arg(outputPath));
        return false;
    }
    QFile cutSub;
    const QString newIndexText = cutIndex(indexText, subPath, cutList, indexPath, cutSub);
    if (newIndexText.isNull()) {
        discardReplacement(index);
        return false;
    }
    return writeOutputPair(cutSub, cutSubPath, index, outputPath, newIndexText);
}

bool Cutter::outputIsInput(const QString &outputPath, const QStringList &inputPaths)
{
    const QString input = inputAtOutput(outputPath, inputPaths);
    if (input.isEmpty())
        return false;
    printLine(tr("Output %1 is the input %2.").arg(outputPath, input));
    return true;
}

bool Cutter::writeOutputPair(QFile &cutSub, const QString &cutSubPath, QFile &index, const QString &outputPath,
                             const QString &indexText)
{
    // Both are complete on disk before either replaces an earlier output, so a
    // failure up to here leaves the earlier pair as it was.
    const QByteArray bytes = indexText.toUtf8();
    if (index.write(bytes) != bytes.size() || !finishReplacement(index)) {
        discardReplacement(index);
        discardReplacement(cutSub);
        printLine(tr("Couldn't write to %1.").arg(outputPath));
        return false;
    }
    // The .sub first: an index never points into a .sub it wasn't made for.
    if (!renameReplacement(cutSub, cutSubPath)) {
        discardReplacement(index);
        printLine(tr("Couldn't write .sub output to: %1").arg(cutSubPath));
        return false;
    }
    if (!renameReplacement(index, outputPath) || !syncFolderOf(cutSubPath) || !syncFolderOf(outputPath)) {
        printLine(tr("Couldn't write to %1.").arg(outputPath));
        return false;
    }
    printLine(tr("Created %1.").arg(outputPath));
    return true;
}
