#include "cutter.h"

#include "consolelines.h"
#include "output/inputfile.h"
#include "output/replacefile.h"
#include "subtitleformat.h"

#include <QFile>

bool Cutter::runOneFileSteps(const SubtitleFormat &format, const QString &inputPath,
                             const QStringList &cutList, const QString &outputFolder)
{
    printLine(tr("Loading content of %1.").arg(inputPath));
    const QString outputPath = outputIndexPath(inputPath, outputFolder);
    printLine(tr("Target output file name %1.").arg(outputPath));
    if (outputIsInput(outputPath, QStringList{inputPath}))
        return false;
    // The type is tested before the open: a FIFO would wait, a device never end.
    PreparedCut cut;
    if (!isRegularFileWithin(inputPath, format.maxInputSize))
        cut.problem.kind = InputProblem::Unreadable;
    else
        cut = format.prepare(inputPath, cutList);
    if (cut.problem.kind != InputProblem::None) {
        // The format's own refusals read as its row says; anything else is unreadable.
        const QString line = format.refusalLine ? format.refusalLine(cut.problem, inputPath) : QString();
        printLine(line.isEmpty() ? tr("Couldn't read subtitle file: %1").arg(inputPath) : line);
        return false;
    }
    printLine(tr("Keeping %1 of %2 subtitles.").arg(QString::number(cut.kept), QString::number(cut.total)));
    // An earlier output is replaced only once the new one is complete on disk.
    QFile output;
    if (!openReplacement(output, outputPath)) {
        printLine(tr("Couldn't write to %1.").arg(outputPath));
        return false;
    }
    if (!cut.write(output) || !commitReplacement(output, outputPath)) {
        discardReplacement(output);
        printLine(*cut.inputFailed ? tr("Couldn't read subtitle file: %1").arg(inputPath) : tr("Couldn't write to %1.").arg(outputPath));
        return false;
    }
    printLine(tr("Created %1.").arg(outputPath));
    return true;
}
