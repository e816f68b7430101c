#include "cutter.h"

#include "output/console.h"
#include "output/cutfilename.h"
#include "cutlist/cutlist.h"
#include "vobsub/linemarks.h"
#include "vobsub/indexcheck.h"
#include "vobsub/indexfields.h"
#include "vobsub/indexpositions.h"
#include "output/inputfile.h"
#include "output/replacefile.h"
#include "vobsub/subcontent.h"
#include "vobsub/subtitlecopy.h"
#include "vobsub/subtitlesizes.h"
#include "vobsub/timestamps.h"
#include "vobsub/tracklayout.h"

#include <QFile>

#include <limits>
#include <utility>

QString Cutter::cutIndex(const QString &indexText, const QString &subPath, const QStringList &cutList,
                         const QString &indexPath, QFile &cutSub)
{
    printLine(tr("Adjusting file position to byte and calculating sizes."));
    // Every refusal of the index comes here, before anything is written: an
    // entry that doesn't read would give garbage. Something that is no file in
    // place of the .sub has no end to measure against: it is refused when it
    // is to be opened.
    const bool subIsFile = isRegularFileWithin(subPath);
    // The index is split into its lines once; every stage reads these.
    QStringList lines = trimmedIndexLines(indexText);
    const IndexProblem problem = firstIndexProblem(lines, subIsFile ? fileSize(subPath)
                                                                        : std::numeric_limits<qint64>::max());
    if (problem.kind != IndexProblem::None) {
        printLine(indexProblemMessage(problem, indexPath));
        return QString();
    }
    // Several tracks in one .sub: an entry doesn't reach up to the next one, so
    // each subtitle is measured by its own packs (and checked on the way).
    const bool byTrack = isCutTrackByTrack(lines);
    if (byTrack) {
        if (!measureTracks(subPath, indexPath, lines))
            return QString();
    } else {
        lines = calculateSizes(std::move(lines), subPath);
    }
    printLine(tr("Marking unneeded lines,.."));
    lines = markUnneededLines(lines, cutList);
    if (!writeCutSub(subPath, lines, byTrack, cutSub))
        return QString();
    printLine(tr("Adjusting file positions,..."));
    lines = adjustFilePositions(lines);
    printLine(tr("Adjusting timestamps,..."));
    lines = adjustTimestamps(lines, cutList);
    // A cut that leaves no text at all still succeeds: an empty, not a null text.
    const QString newIndexText = lines.join(QLatin1Char('\n'));
    return newIndexText.isNull() ? QStringLiteral("") : newIndexText;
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

bool Cutter::measureTracks(const QString &subPath, const QString &indexPath, QStringList &lines)
{
    QFile input(subPath);
    if (!openSub(input, subPath))
        return false;
    MeasuredIndex measured = measureSubtitles(lines, input);
    if (measured.readFailed) {
        printLine(tr("Couldn't open .sub file: %1").arg(subPath));
        return false;
    }
    if (measured.problem.kind != IndexProblem::None) {
        printLine(indexProblemMessage(measured.problem, indexPath));
        return false;
    }
    lines.swap(measured.lines);
    return true;
}

bool Cutter::writeCutSub(const QString &subPath, const QStringList &lines, bool byTrack, QFile &output)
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
    const bool collected = byTrack ? collectSubtitles(input, output, lines) : collectSubContent(input, output, lines);
    if (!collected || !finishReplacement(output)) {
        discardReplacement(output);
        printLine(tr("Couldn't write .sub output to: %1").arg(cutSubPath));
        return false;
    }
    printLine(tr("Created .sub output to: %1").arg(cutSubPath));
    return true;
}
