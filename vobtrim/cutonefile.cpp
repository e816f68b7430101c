/*
 * Runs the cut of a subtitle file that carries its own track. runOneFile wraps the steps and emits
 * closeApplication once, whether they succeed or not. The steps name the output, refuse an output
 * that is the input, let the format's prepare read and cut the input, and write the result through
 * a replacement file that takes the output's place only when committed. Any failure prints one
 * line and returns false, and inputProblemMessage turns a reading problem into that line.
 */
#include "cutter.h"

#include "consolelines.h"
#include "output/inputfile.h"
#include "output/replacefile.h"
#include "subtitleformat.h"

#include <QFile>

bool Cutter::runOneFile(const SubtitleFormat &format, const QString &inputPath, const QStringList &cutList,
                        const QString &outputFolder)
{
    const bool written = runOneFileSteps(format, inputPath, cutList, outputFolder);
    emit closeApplication();
    return written;
}

bool Cutter::runOneFileSteps(const SubtitleFormat &format, const QString &inputPath,
                             const QStringList &cutList, const QString &outputFolder)
{
    printLine(tr("Loading content of %1.").arg(inputPath));
    const QString outputPath = outputIndexPath(inputPath, outputFolder);
    printLine(tr("Target output file name %1.").arg(outputPath));
    // The single input is the only path the output name is compared against.
    if (outputIsInput(outputPath, QStringList{inputPath}))
        return false;
    // The type is tested before the open: a FIFO would wait, a device never end.
    PreparedCut cut;
    // A path that is no regular file, or that exceeds the format's maxInputSize, is reported as
    // Unreadable without ever being prepared.
    if (!isRegularFileWithin(inputPath, format.maxInputSize))
        cut.problem.kind = InputProblem::Unreadable;
    else
        cut = format.prepare(inputPath, cutList);
    if (cut.problem.kind != InputProblem::None) {
        printLine(inputProblemMessage(cut.problem, inputPath));
        return false;
    }
    printLine(tr("Keeping %1 of %2 subtitles.").arg(QString::number(cut.kept), QString::number(cut.total)));
    // An earlier output is replaced only once the new one is complete on disk.
    QFile output;
    if (!openReplacement(output, outputPath)) {
        printLine(tr("Couldn't write to %1.").arg(outputPath));
        return false;
    }
    // commitReplacement runs only after a complete write, and either failure discards the
    // temporary so no partial output is left.
    if (!cut.write(output) || !commitReplacement(output, outputPath)) {
        discardReplacement(output);
        printLine(tr("Couldn't write to %1.").arg(outputPath));
        return false;
    }
    printLine(tr("Created %1.").arg(outputPath));
    return true;
}

QString Cutter::inputProblemMessage(const InputProblem &problem, const QString &inputPath)
{
    // One arg() call: a "%2" in a path or line must stay as it is.
    switch (problem.kind) {
    case InputProblem::UnreadableCue:
        return tr("Subtitle file %1 has an unreadable cue at line %2: %3").arg(inputPath, QString::number(problem.where), problem.text);
    case InputProblem::UnreadableSegment:
        return tr("Subtitle file %1 has an unreadable segment at byte %2: %3").arg(inputPath, QString::number(problem.where), problem.text);
    case InputProblem::PastPgsTime:
        return tr("Cut moves a subtitle of %1 past 13:15:21:858, the most PGS can hold.").arg(inputPath);
    // None and Unreadable both get the generic line below.
    case InputProblem::None:
    case InputProblem::Unreadable:
        break;
    }
    return tr("Couldn't read subtitle file: %1").arg(inputPath);
}
