#include "cutter.h"

#include "consolelines.h"
#include "output/cutfilename.h"
#include "output/inputfile.h"
#include "output/replacefile.h"
#include "vobsub/indexcheck.h"
#include "vobsub/indexrecords.h"
#include "vobsub/indextext.h"
#include "vobsub/onetrackcopy.h"
#include "vobsub/subtitlewalk.h"
#include "vobsub/trackbytrackcopy.h"
#include "vobsub/tracklayout.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

namespace {

// Size in bytes of the file at path; 0 when there is no such file.
qint64 fileSize(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

} // namespace

bool Cutter::runSteps(const QString &indexPath, const QString &subPath, const QStringList &cutList,
                      const QString &outputFolder)
{
    printLine(tr("Loading content of %1.").arg(indexPath));
    // The type is tested before the open: a FIFO would wait, a device never end.
    const QString indexText = isRegularFileWithin(indexPath, maxIndexFileSize)
                                  ? loadIndexText(indexPath, QStringLiteral("auto"))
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

QString Cutter::cutIndex(const QString &indexText, const QString &subPath, const QStringList &cutList,
                         const QString &indexPath, QFile &cutSub)
{
    printLine(tr("Adjusting file position to byte and calculating sizes."));
    // Every refusal of the index comes here, before anything is written: an
    // entry that doesn't read would give garbage. Something that is no file in
    // place of the .sub has no end to measure against: it is refused when it
    // is to be opened.
    const bool subIsFile = isRegularFileWithin(subPath);
    // The index is read once; every stage fills in its records.
    IndexRecords records = readIndexRecords(indexText);
    const IndexProblem problem = firstIndexProblem(records, subIsFile ? fileSize(subPath)
                                                                      : std::numeric_limits<qint64>::max());
    if (problem.kind != IndexProblem::None) {
        printLine(indexProblemMessage(problem, indexPath));
        return QString();
    }
    // Which entries are kept depends only on their times and the cut list:
    // known before the .sub is read, only the kept subtitles' packs are remembered.
    markKeptEntries(records, cutList);
    // Several tracks in one .sub: an entry doesn't reach up to the next one, so
    // each subtitle is measured by its own packs (and checked on the way).
    const bool byTrack = isCutTrackByTrack(records);
    QVector<PackRun> runs;
    if (byTrack) {
        if (!measureTracks(subPath, indexPath, records, runs))
            return QString();
    } else {
        sizeUpToNextEntry(records, fileSize(subPath));
    }
    printLine(tr("Marking unneeded lines,.."));
    // Stage 4 writes each distinct subtitle at the place stage 3 gives it.
    placeKeptEntries(records);
    if (!writeCutSub(subPath, records, runs, byTrack, cutSub))
        return QString();
    // Made while the disk still takes the cut .sub: its sync then waits for less.
    const QString newIndexText = cutIndexText(records, cutList);
    if (!finishCutSub(subPath, cutSub))
        return QString();
    printLine(tr("Adjusting file positions,..."));
    printLine(tr("Adjusting timestamps,..."));
    return newIndexText;
}

bool Cutter::openSub(QFile &input, const QString &subPath)
{
    // The type is tested before the open: a FIFO would wait, a device never end.
    if (!isRegularFileWithin(subPath) || !input.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        printLine(tr("Couldn't open .sub file: %1").arg(subPath));
        return false;
    }
    return true;
}

bool Cutter::measureTracks(const QString &subPath, const QString &indexPath, IndexRecords &records,
                           QVector<PackRun> &runs)
{
    QFile input(subPath);
    if (!openSub(input, subPath))
        return false;
    WalkedSubtitles walked = walkSubtitles(records, input);
    if (walked.readFailed) {
        printLine(tr("Couldn't open .sub file: %1").arg(subPath));
        return false;
    }
    if (walked.problem.kind != IndexProblem::None) {
        printLine(indexProblemMessage(walked.problem, indexPath));
        return false;
    }
    runs.swap(walked.runs);
    return true;
}

bool Cutter::writeCutSub(const QString &subPath, const IndexRecords &records, const QVector<PackRun> &runs,
                         bool byTrack, QFile &output)
{
    QFile input(subPath);
    if (!openSub(input, subPath))
        return false;
    printLine(tr("Collecting content for output .sub"));
    const QString cutSubPath = cutFileName(subPath);
    // An earlier cut .sub is replaced only once the new pair is complete on disk.
    if (!openReplacement(output, cutSubPath)) {
        printLine(tr("Couldn't write .sub output to: %1").arg(cutSubPath));
        return false;
    }
    const ByteCopyResult copied = byTrack ? copySubtitleRuns(input, output, records, runs)
                                      : copyKeptRanges(input, output, records);
    if (copied != ByteCopyResult::Copied) {
        discardReplacement(output);
        if (copied == ByteCopyResult::ReadFailed)
            printLine(tr("Couldn't read .sub file: %1").arg(subPath));
        else
            printLine(tr("Couldn't write .sub output to: %1").arg(cutSubPath));
        return false;
    }
    return true;
}

bool Cutter::finishCutSub(const QString &subPath, QFile &output)
{
    const QString cutSubPath = cutFileName(subPath);
    if (!finishReplacement(output)) {
        discardReplacement(output);
        printLine(tr("Couldn't write .sub output to: %1").arg(cutSubPath));
        return false;
    }
    printLine(tr("Created .sub output to: %1").arg(cutSubPath));
    return true;
}
