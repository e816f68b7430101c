/*
 * Maps each cue through a CutPlan. Cues the plan drops are left out, and kept cues get their new
 * times and the shift of the range that kept them. For CueOrder::ByNewStart the kept cues are
 * ordered by new start, with ties in input order. movedInnerTime moves a time inside a kept cue
 * along with it.
 */
#include "text/textcut.h"

#include "output/platformfile.h"

#include <algorithm>

QVector<PlacedCue> placeCues(const QVector<TextCue> &cues, const CutPlan &plan, CueOrder order)
{
    QVector<PlacedCue> placed;
    placed.reserve(cues.size());
    adviseLargePages(placed.data(), qint64(placed.capacity()) * qint64(sizeof(PlacedCue)));
    for (int i = 0; i < cues.size(); ++i) {
        const Placement placement = plan.place(cues.at(i).start.time, cues.at(i).end.time);
        if (!placement.kept)
            continue;
        PlacedCue cue;
        cue.cue = i;
        cue.start = placement.start;
        cue.end = placement.end;
        cue.shift = plan.shiftOf(placement.range);
        placed.append(cue);
    }
    const auto byStart = [](const PlacedCue &a, const PlacedCue &b) { return a.start < b.start; };
    // Ascending ranges leave the cues in order; a sort would still take a buffer.
    if (order == CueOrder::ByNewStart && !std::is_sorted(placed.cbegin(), placed.cend(), byStart))
        std::stable_sort(placed.begin(), placed.end(), byStart);
    return placed;
}

qint64 movedInnerTime(qint64 time, const PlacedCue &placed)
{
    // For example, with start 5,000, end 8,000 and shift -2,000, an inner time of 11,000 becomes
    // 8,000 and 6,000 becomes 5,000.
    return std::max(placed.start, std::min(time + placed.shift, placed.end));
}
