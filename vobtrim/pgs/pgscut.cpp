#include "pgs/pgscut.h"

#include "cutlist/cutplan.h"
#include "pgs/segments.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <limits>

namespace pgs {

namespace {

// The end passed for a subtitle no later set ends: its range's end comes first.
constexpr qint64 noEnd = std::numeric_limits<qint64>::max() / 4;
constexpr int maxWindows = 255; // number_of_windows is a byte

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

// What the output's decoder holds: the definition of each window, palette and object id.
class DecoderState
{
public:
    explicit DecoderState(const QVector<Definition> &definitions)
        : definitions(definitions)
    {
    }
    void clear() { held.clear(); }
    void define(int definition) { held.insert(definitions.at(definition).key(), definition); }
    // Whether it holds this definition, or for a window one of the same record.
    bool holds(int definition) const
    {
        const Definition &wanted = definitions.at(definition);
        const int at = held.value(wanted.key(), -1);
        if (at == definition)
            return true;
        return at >= 0 && wanted.type == WindowDefinition
               && std::memcmp(definitions.at(at).window, wanted.window, wds::windowSize) == 0;
    }

private:
    const QVector<Definition> &definitions;
    QHash<quint32, int> held;
};

// Marks where runs of consecutive input sets start, and follows what the output's decoder
// holds set by set: a run start carries what its run shows from before the run where the
// decoder holds something else, so one definition is copied again only where needed.
void markRuns(PgsCut &cut, const PgsStream &stream)
{
    DecoderState decoder(stream.definitions);
    int runStart = -1;
    int previousSet = -1; // input index of the last input set written
    for (int at = 0; at < cut.sets.size(); ++at) {
        OutputSet &output = cut.sets[at];
        if (output.kind != OutputSet::InputSet)
            continue;
        const DisplaySet &set = stream.sets.at(output.set);
        if (runStart < 0 || output.set != previousSet + 1) {
            runStart = at;
            // A cut that drops the stream's start begins a new epoch there.
            output.becomesEpochStart = previousSet < 0 && output.set > 0 && set.state != EpochStart;
            output.rewritten = output.becomesEpochStart || (previousSet >= 0 && set.paletteOnly);
        }
        previousSet = output.set;
        if (output.becomesEpochStart || set.state == EpochStart)
            decoder.clear();
        OutputSet &start = cut.sets[runStart];
        for (int use : set.uses) {
            const Definition &definition = stream.definitions.at(use);
            if (definition.definedIn >= start.set || decoder.holds(use))
                continue;
            if (definition.type == WindowDefinition)
                start.carriedWindows.append(definition.window, wds::windowSize);
            else
                start.carriedDefinitions.append(use);
            start.rewritten = true;
            decoder.define(use);
        }
        for (int made = set.firstDefinition; made < set.firstDefinition + set.definitionCount; ++made)
            decoder.define(made);
        const int windows = (stream.sets.at(start.set).windows.size() + start.carriedWindows.size()) / wds::windowSize;
        if (windows > maxWindows && cut.problem.offset < 0) {
            cut.problem.offset = stream.sets.at(start.set).offset();
            cut.problem.what = QStringLiteral("a cut set would define more than %1 windows").arg(maxWindows);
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

PgsCut cutDisplaySets(const PgsStream &stream, const CutPlan &plan)
{
    const QVector<DisplaySet> &sets = stream.sets;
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
        // The next set ends it when it is the next one out: times that go back put it elsewhere.
        if (k + 1 < kept.size() && kept.at(k + 1).set == next && kept.at(k + 1).placement.range == placement.range)
            continue;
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
        } else if (next < sets.size() || k + 1 < kept.size() || end <= qint64(maxTimestamp)) {
            cut.sets.append(newClearing(i, end, sets.at(i)));
            if (!fitsAll(cut.sets.last(), sets.at(i), end))
                cut.pastMaxTime = true;
        }
        // else: the input leaves its last subtitle open, and the range ends past what PGS
        // can hold: it stays open.
    }
    markRuns(cut, stream);
    return cut;
}

} // namespace pgs
