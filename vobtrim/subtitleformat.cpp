/*
 * Picks a subtitle format by the input path's ending. Each row holds whether the format pairs with
 * a .sub, its size limit, its prepare function and its refusal wording. subtitleFormatOf tries the
 * rows in order. The refusal functions turn a format's own InputProblem kinds into console lines.
 */
#include "subtitleformat.h"

#include "output/inputfile.h"
#include "pgs/pgsformat.h"
#include "text/ass.h"
#include "text/srt.h"
#include "text/webvtt.h"

#include <QCoreApplication>

#include <iterator>

namespace {

// The console lines of each format's own refusals; one arg() call each, so that a "%2"
// in a path or line stays as it is.
QString textRefusalLine(const InputProblem &problem, const QString &inputPath)
{
    // Text formats word only UnreadableCue. Any other kind, Unreadable included, gives an empty
    // string, so the caller's general wording is used instead.
    if (problem.kind != InputProblem::UnreadableCue)
        return QString();
    return QCoreApplication::translate("Cutter", "Subtitle file %1 has an unreadable cue at line %2: %3")
        .arg(inputPath, QString::number(problem.where), problem.text);
}

QString pgsRefusalLine(const InputProblem &problem, const QString &inputPath)
{
    if (problem.kind == InputProblem::UnreadableSegment)
        return QCoreApplication::translate("Cutter", "Subtitle file %1 has an unreadable segment at byte %2: %3")
            .arg(inputPath, QString::number(problem.where), problem.text);
    if (problem.kind == InputProblem::PastPgsTime)
        return QCoreApplication::translate("Cutter", "Cut moves a subtitle of %1 past 13:15:21:858, the most PGS can hold.")
            .arg(inputPath);
    if (problem.kind == InputProblem::PgsOutputTooLarge)
        return QCoreApplication::translate("Cutter", "Cut of %1 would write more than twice its size plus 1 MiB.")
            .arg(inputPath);
    // Unreadable and None also fall through to an empty string here.
    return QString();
}

// A new format is one row here and one folder beside vobsub/.
const SubtitleFormat formats[] = {
    {".idx", true, maxIndexFileSize, nullptr, nullptr},
    {".srt", false, maxTextFileSize, prepareSrtCut, textRefusalLine},
    {".ass", false, maxTextFileSize, prepareAssCut, textRefusalLine},
    {".ssa", false, maxTextFileSize, prepareAssCut, textRefusalLine},
    {".vtt", false, maxTextFileSize, prepareWebVttCut, textRefusalLine},
    {".sup", false, maxPgsFileSize, preparePgsCut, pgsRefusalLine},
};

} // namespace

const SubtitleFormat *subtitleFormatOf(const QString &path)
{
    // The first row whose ending matches wins. The .idx row has null prepare and refusal
    // functions, so its callers must go by pairedWithSub rather than call them.
    for (const SubtitleFormat &format : formats) {
        if (path.endsWith(QLatin1String(format.ending), Qt::CaseInsensitive))
            return &format;
    }
    // An ending with no row, such as ".txt", gives nullptr, and no format is chosen.
    return nullptr;
}
