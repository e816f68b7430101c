/*
 * Holds what both kinds of run share. run wraps the VobSub steps and emits closeApplication once,
 * outputIsInput refuses an output name that leads to an input, and the output path is built from
 * the input's file name.
 */
#include "cutter.h"

#include "consolelines.h"
#include "output/cutfilename.h"
#include "output/sameinput.h"

#include <QDir>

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

bool Cutter::runOneFile(const SubtitleFormat &format, const QString &inputPath, const QStringList &cutList,
                        const QString &outputFolder)
{
    const bool written = runOneFileSteps(format, inputPath, cutList, outputFolder);
    emit closeApplication();
    return written;
}

bool Cutter::outputIsInput(const QString &outputPath, const QStringList &inputPaths)
{
    // An empty result means the output leads to none of the inputs.
    const QString input = inputAtOutput(outputPath, inputPaths);
    if (input.isEmpty())
        return false;
    printLine(tr("Output %1 is the input %2.").arg(outputPath, input));
    return true;
}

QString Cutter::fileNameOf(const QString &path)
{
    // A folder is named like a file: its output name is made the same way, and
    // the input check then refuses it.
    QString name = QDir::toNativeSeparators(path);
    if (name.endsWith(QDir::separator()))
        return QString();
    // With no separator, lastIndexOf gives -1, so nothing is removed; "/subs/movie.idx" gives
    // "movie.idx".
    name.remove(0, name.lastIndexOf(QDir::separator()) + 1);
    return name;
}

QString Cutter::outputIndexPath(const QString &indexPath, const QString &outputFolder)
{
    const QString name = cutFileName(fileNameOf(indexPath));
    // With an empty folder the bare name is returned, and it resolves against the working
    // directory.
    if (outputFolder.isEmpty())
        return QDir::toNativeSeparators(name);
    return QDir::toNativeSeparators(outputFolder + QDir::separator() + name);
}
