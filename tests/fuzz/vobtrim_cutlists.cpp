// Fuzz target: the cut list forms and key frame lists, read as Vobtrim reads them. An input is
// framed as: one byte choosing the form (its value modulo 7: an EDL, frame list or segment list
// file, a parts: or Trim argument, Vobtrim's own ranges, a key frame list), one byte choosing
// the --fps rate (modulo 4: none, 25, 30000/1001, 24000/1001), then the file's bytes or the
// argument after the form's word. A list read without refusal must keep ranges that are not
// empty, with an open end only last, that travel to the cut unchanged as exact items; a
// removed-range form keeps ascending ranges that don't overlap. Key frames read must ascend,
// and snapping must keep no empty range.
#include "cutlist/cutlist.h"
#include "cutlist/cutlistforms.h"
#include "cutlist/cutplan.h"
#include "cutlist/keyframes.h"
#include "fuzzsupport.h"

#include <QDir>

#include <cstddef>
#include <cstdint>

namespace {

enum Choice { EdlFile, FrameListFile, SegmentFile, PartsArgument, TrimArgument, OwnArgument, KeyFrameFile, Choices };

const char *const rates[] = {nullptr, "25", "30000/1001", "24000/1001"};

void checkRanges(const CutListReading &reading, bool removes)
{
    if (reading.ranges.isEmpty())
        reportFinding("a list read without refusal keeps nothing", reading.source.toUtf8());
    for (int i = 0; i < reading.ranges.size(); ++i) {
        const KeptRange &range = reading.ranges.at(i);
        if (range.isEmpty())
            reportFinding("an empty range is kept, range", QByteArray::number(i));
        if (range.openEnd && i + 1 != reading.ranges.size())
            reportFinding("an open range stands before another, range", QByteArray::number(i));
        if (removes && i > 0 && range.start < reading.ranges.at(i - 1).end)
            reportFinding("the ranges between removed ones overlap or go back, range", QByteArray::number(i));
    }
    const QStringList items = exactItemsOf(reading.ranges);
    for (int i = 0; i < items.size(); ++i) {
        KeptRange read;
        const KeptRange &range = reading.ranges.at(i);
        if (!readExactItem(items.at(i), read) || read.start != range.start || read.openEnd != range.openEnd
            || (!range.openEnd && read.end != range.end))
            reportFinding("an exact item doesn't read back", items.at(i).toUtf8());
    }
    // Both ways the cut reads them: in seconds for VobSub, in ticks for PGS.
    const CutRangeFinder finder(cutRangesOf(items));
    const CutPlan plan(items, 90);
    for (int i = 0; i < plan.rangeCount(); ++i) {
        // A range shorter than half a tick has no tick left to keep.
        const bool holdsTicks = reading.ranges.at(i).openEnd || plan.rangeStart(i) < plan.rangeEnd(i);
        const Placement placement = plan.place(plan.rangeStart(i), plan.rangeStart(i) + 1);
        if (holdsTicks && !placement.kept)
            reportFinding("a range's own start isn't kept, range", QByteArray::number(i));
        finder.holderOf(double(i));
    }
    if (cutListLine(reading).isEmpty())
        reportFinding("no cut list line", QByteArray());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const Choice choice = Choice(data[0] % Choices);
    FrameRate rate;
    if (const char *text = rates[data[1] % 4])
        readFrameRate(QString::fromLatin1(text), rate);
    const QByteArray rest(reinterpret_cast<const char *>(data + 2), int(size - 2));
    const QDir scratch(scratchFolder());
    static const char *const fileNames[] = {"list.edl", "list.txt", "list.csv"};

    if (choice == KeyFrameFile) {
        const QString path = scratch.filePath(QStringLiteral("keys.txt"));
        if (!writeWholeFile(path, rest))
            reportFinding("can't write the key frames in", scratch.path().toLocal8Bit());
        const KeyFrameReading keyFrames = readKeyFrames(path, rate);
        if (!keyFrames.refusal.isEmpty())
            return 0;
        for (int i = 1; i < keyFrames.times.size(); ++i) {
            if (!(keyFrames.times.at(i - 1) < keyFrames.times.at(i)))
                reportFinding("key frames don't ascend at", QByteArray::number(i));
        }
        KeptRange open;
        open.start = exactTime(7, 2);
        open.openEnd = true;
        KeptRange closed;
        closed.start = exactTime(1, 3);
        closed.end = exactTime(100, 1);
        for (const SnapMode mode : {SnapMode::Before, SnapMode::After}) {
            for (const KeptRange &range : snapToKeyFrames({closed, open}, keyFrames.times, mode).ranges) {
                if (range.isEmpty())
                    reportFinding("snapping keeps an empty range", QByteArray());
            }
        }
        return 0;
    }

    QString argument;
    if (choice <= SegmentFile) {
        argument = scratch.filePath(QLatin1String(fileNames[choice]));
        if (!writeWholeFile(argument, rest))
            reportFinding("can't write the cut list in", scratch.path().toLocal8Bit());
    } else {
        // A command-line word ends at a NUL byte.
        static const char *const words[] = {"parts:", "Trim(", ""};
        argument = QLatin1String(words[choice - PartsArgument]) + QString::fromUtf8(rest.constData());
    }
    const CutListReading reading = readCutList(argument, rate);
    if (reading.ownForm && choice != OwnArgument)
        reportFinding("a form's list is taken for Vobtrim's own ranges", argument.toUtf8());
    if (reading.ownForm || !reading.refusal.isEmpty())
        return 0;
    // The content, not the file's name, says which form a file is.
    checkRanges(reading, reading.formName == QLatin1String("EDL") || reading.formName == QLatin1String("detector frame list"));
    return 0;
}
