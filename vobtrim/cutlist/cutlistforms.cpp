/*
 * Reads a cut list argument given in one of several outside forms into kept ranges. readCutList
 * treats the argument as a file when one exists at that path and picks the file form by content,
 * then by ending, then falls back to EDL. Otherwise it tries the argument forms by their tests.
 * Each form yields a FormReading; finished turns its problem into a refusal line, or its ranges
 * into kept ranges. When no form applies, only ownForm is set.
 */
#include "cutlist/cutlistforms.h"

#include "cutlist/edl.h"
#include "cutlist/framelist.h"
#include "cutlist/listfile.h"
#include "cutlist/segmentlist.h"
#include "cutlist/splitparts.h"
#include "cutlist/trims.h"
#include "output/lineexcerpt.h"

#include <QFileInfo>

namespace {

struct FileForm
{
    const char *name;
    const char *ending; // breaks a tie when the content shows no form
    bool (*looksLike)(const QStringList &lines);
    FormReading (*read)(const QStringList &lines, const FrameRate &rate);
};

// Tried in order; the content decides, the ending only when no row's content matches, and
// a file that shows neither (no line, or none that any form reads) is taken for an EDL.
constexpr int edlRow = 1;
// Order matters: a file whose content two tests accept is read by the earlier row. edlRow must
// stay the index of the EDL row.
const FileForm fileForms[] = {
    {"detector frame list", ".txt", looksLikeFrameList, readFrameList},
    {"EDL", ".edl", looksLikeEdl, readEdl},
    {"segment list", ".csv", looksLikeSegmentList,
     [](const QStringList &lines, const FrameRate &) { return readSegmentList(lines); }},
};

struct ArgumentForm
{
    const char *source; // what the console lines call the list
    const char *name;
    bool (*holds)(const QString &argument);
    FormReading (*read)(const QString &argument, const FrameRate &rate);
};

// Tried in order only when the argument names no file. The split parts row drops the rate, which
// its reader doesn't take.
const ArgumentForm argumentForms[] = {
    {"parts", "split parts", isSplitParts, [](const QString &argument, const FrameRate &) { return readSplitParts(argument); }},
    {"Trim", "frame trims", isTrims, readTrims},
};

const FileForm &fileFormOf(const QString &path, const QStringList &lines)
{
    for (const FileForm &form : fileForms) {
        if (form.looksLike(lines))
            return form;
    }
    for (const FileForm &form : fileForms) {
        if (path.endsWith(QLatin1String(form.ending), Qt::CaseInsensitive))
            return form;
    }
    // Reached for a file that no content test accepts and whose name has none of the endings, e.g.
    // an empty "cuts.list".
    return fileForms[edlRow];
}

// The reading's kept ranges, or the line that refuses it.
CutListReading finished(CutListReading reading, const FormReading &form)
{
    switch (form.problem) {
    case FormReading::UnreadableLine:
        reading.refusal = QStringLiteral("Cut list %1 has an unreadable line %2: %3")
                              .arg(reading.source, QString::number(form.line), lineExcerpt(form.text));
        return reading;
    case FormReading::CountsFrames:
        reading.refusal = QStringLiteral("Cut list %1 counts frames: give the frame rate with --fps.").arg(reading.source);
        return reading;
    case FormReading::BadItem:
        reading.refusal = QStringLiteral("cut list item isn't a range hh:mm:ss:zzz-hh:mm:ss:zzz: ") + form.text;
        return reading;
    case FormReading::EndsBeforeStart:
        reading.refusal = QStringLiteral("cut list item ends before it starts: ") + form.text;
        return reading;
    case FormReading::None:
        break;
    }
    // Removed ranges (an EDL sets removes) go through keptBetween; kept ranges only lose their
    // empty ones. If nothing is left either way, the list is refused.
    reading.ranges = form.removes ? keptBetween(form.ranges) : withoutEmpty(form.ranges);
    if (reading.ranges.isEmpty())
        reading.refusal = keepsNothingLine(reading.source);
    return reading;
}

} // namespace

CutListReading readCutList(const QString &argument, const FrameRate &rate)
{
    CutListReading reading;
    const QFileInfo file(argument);
    // An empty argument skips the file check, and a folder of that name counts as no file, so both
    // fall through to the argument forms.
    if (!argument.isEmpty() && file.exists() && !file.isDir()) {
        reading.source = argument;
        QStringList lines;
        // The read is bounded by maxCutListFileSize; a failure is refused with the path.
        if (!readListFile(argument, maxCutListFileSize, lines)) {
            reading.refusal = QStringLiteral("Couldn't read cut list: ") + argument;
            return reading;
        }
        const FileForm &form = fileFormOf(argument, lines);
        reading.formName = QLatin1String(form.name);
        return finished(reading, form.read(lines, rate));
    }
    for (const ArgumentForm &form : argumentForms) {
        if (form.holds(argument)) {
            reading.source = QLatin1String(form.source);
            reading.formName = QLatin1String(form.name);
            return finished(reading, form.read(argument, rate));
        }
    }
    // Nothing was read: refusal, source, formName and ranges stay empty.
    reading.ownForm = true;
    return reading;
}

QString cutListLine(const CutListReading &reading)
{
    QStringList ranges;
    for (const KeptRange &range : reading.ranges)
        ranges.append(rangeText(range));
    return QStringLiteral("Cut list %1: %2, %3 ranges kept: %4")
        .arg(reading.source, reading.formName, QString::number(reading.ranges.size()), ranges.join(QStringLiteral(", ")));
}

QString keepsNothingLine(const QString &source)
{
    return QStringLiteral("Cut list %1 keeps nothing.").arg(source);
}
