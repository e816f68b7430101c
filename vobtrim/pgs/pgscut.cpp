#include "pgs/pgscut.h"

#include "cutlist/cutplan.h"
#include "pgs/segments.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace pgs {

namespace {

// The end passed for a subtitle no later set ends: its range's end comes first.
constexpr qint64 noEnd = std::numeric_limits<qint64>::max() / 4;

struct KeptSubtitle
{
    int set = -1;
    Placement placement;
};

OutputSet inputSet(int set, qint64 shift, const DisplaySet &displaySet)
{
    OutputSet output;
    output.kind = OutputSet::InputSet;
    output.set = set;
    output.shift = shift;
    const qint64 pts = movedPts(displaySet.pts, shift);
    output.pts = quint32(qMin<qint64>(pts, maxTimestamp));
    output.dts = quint32(qMin<qint64>(movedDts(displaySet.dts, shift, pts), maxTimestamp));
    return output;
}

OutputSet newClearing(int subtitle, qint64 pts, const DisplaySet &displaySet)
{
    OutputSet output;
    output.kind = OutputSet::NewClearing;
    output.set = subtitle;
    output.pts = quint32(qMin<qint64>(pts, maxTimestamp));
    output.dts = displaySet.dts == 0 ? 0 : output.pts;
    return output;
}

bool fitsAll(const OutputSet &output, const DisplaySet &displaySet, qint64 newClearingPts)
{
    if (output.kind == OutputSet::NewClearing)
        return newClearingPts <= qint64(maxTimestamp);
    for (const SegmentRef &segment : displaySet.segments) {
        if (movedPts(segment.pts, output.shift) > qint64(maxTimestamp))
            return false;
    }
    return true;
}

// Marks where runs of consecutive input sets start and gathers what each run start carries.
void markRuns(QVector<OutputSet> &outputs, const QVector<DisplaySet> &sets)
{
    int runStart = -1;     // output index of the current run's first set
    int previousSet = -1;  // input index of the last input set written
    QSet<quint32> carried; // type << 16 | id, of the current run
    for (int at = 0; at < outputs.size(); ++at) {
        OutputSet &output = outputs[at];
        if (output.kind != OutputSet::InputSet)
            continue;
        const DisplaySet &set = sets.at(output.set);
        if (output.set != previousSet + 1) {
            runStart = at;
            carried.clear();
            output.becomesEpochStart = set.state != EpochStart;
        }
        previousSet = output.set;
        if (runStart < 0)
            continue; // the stream's own beginning: nothing was dropped before it
        OutputSet &start = outputs[runStart];
        const int firstInRun = start.set;
        for (const WindowUse &window : set.windowUses) {
            if (window.definedIn < 0 || window.definedIn >= firstInRun)
                continue;
            if (!carried.contains(quint32(WindowDefinition) << 16 | window.id)) {
                carried.insert(quint32(WindowDefinition) << 16 | window.id);
                start.carriedWindows.append(window.record);
            }
        }
        for (const DefinitionUse &use : set.definitionUses) {
            if (use.definedIn < 0 || use.definedIn >= firstInRun)
                continue;
            const quint32 key = quint32(use.type) << 16 | use.id;
            if (!carried.contains(key)) {
                carried.insert(key);
                start.carriedSegments += use.segments;
            }
        }
    }
}

} // namespace

qint64 movedPts(quint32 pts, qint64 shift)
{
    return qMax<qint64>(0, qint64(pts) + shift);
}

qint64 movedDts(quint32 dts, qint64 shift, qint64 movedPtsOfSegment)
{
    if (dts == 0)
        return 0;
    return qMin(movedPtsOfSegment, qMax<qint64>(0, qint64(dts) + shift));
}

PgsCut cutDisplaySets(const QVector<DisplaySet> &sets, const CutPlan &plan)
{
    PgsCut cut;
    QVector<KeptSubtitle> kept;
    for (int i = 0; i < sets.size(); ++i) {
        if (!sets.at(i).showsObjects())
            continue;
        ++cut.total;
        const qint64 end = i + 1 < sets.size() ? qint64(sets.at(i + 1).pts) : noEnd;
        const Placement placement = plan.place(sets.at(i).pts, end);
        if (placement.kept)
            kept.append(KeptSubtitle{i, placement});
    }
    cut.kept = kept.size();
    std::stable_sort(kept.begin(), kept.end(), [](const KeptSubtitle &a, const KeptSubtitle &b) {
        return a.placement.start < b.placement.start;
    });

    for (int k = 0; k < kept.size(); ++k) {
        const int i = kept.at(k).set;
        const Placement &placement = kept.at(k).placement;
        const qint64 shift = placement.start - qint64(sets.at(i).pts);
        cut.sets.append(inputSet(i, shift, sets.at(i)));
        if (!fitsAll(cut.sets.last(), sets.at(i), 0))
            cut.pastMaxTime = true;

        const int next = i + 1;
        if (next < sets.size() && sets.at(next).showsObjects()) {
            const Placement nextPlacement = plan.place(sets.at(next).pts, sets.at(next).pts);
            if (nextPlacement.kept && nextPlacement.range == placement.range)
                continue; // the next set ends it, and comes right after it
        }
        // Nothing ends the input's last subtitle, and a range open to the end doesn't either.
        if (placement.openEnd && next >= sets.size() && k + 1 == kept.size())
            continue;
        // A stream whose times go back could end a subtitle after the next one starts.
        qint64 end = placement.end;
        if (k + 1 < kept.size())
            end = qMin(end, kept.at(k + 1).placement.start);
        if (next < sets.size() && !sets.at(next).showsObjects() && sets.at(next).pts >= sets.at(i).pts
            && qint64(sets.at(next).pts) + shift == end) {
            // The input's own clearing set, inside the range: moved with the subtitle.
            cut.sets.append(inputSet(next, shift, sets.at(next)));
            if (!fitsAll(cut.sets.last(), sets.at(next), 0))
                cut.pastMaxTime = true;
        } else {
            cut.sets.append(newClearing(i, end, sets.at(i)));
            if (!fitsAll(cut.sets.last(), sets.at(i), end))
                cut.pastMaxTime = true;
        }
    }
    markRuns(cut.sets, sets);
    return cut;
}

} // namespace pgs
