/*
 * Measures every index entry's subtitle and rewrites the entry lines in sized form. The entries
 * are visited in .sub position order through one shared PackWalk. Entries at the same position
 * reuse a single measurement. The first read failure or unmeasurable entry stops the work.
 */
#include "vobsub/subtitlesizes.h"

#include "vobsub/indexentry.h"
#include "vobsub/indexfields.h"
#include "vobsub/indexpositions.h"
#include "vobsub/subtitlegather.h"

#include <QVector>

#include <algorithm>

namespace {

struct EntryAt
{
    qint64 position;
    int line;
};

} // namespace

MeasuredIndex measureSubtitles(const QString &indexText, QIODevice &sub)
{
    // Trims the raw index text into lines, then measures them.
    return measureSubtitles(trimmedIndexLines(indexText), sub);
}

MeasuredIndex measureSubtitles(const QStringList &lines, QIODevice &sub)
{
    MeasuredIndex measured;
    measured.lines = lines;
    QVector<EntryAt> entries;
    for (int i = 0; i < measured.lines.size(); ++i) {
        const IndexEntry entry = readIndexEntry(measured.lines.at(i));
        if (entry.isEntry)
            entries.append(EntryAt{entry.position, i});
    }
    // In .sub order the walk's block serves one entry after the other.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const EntryAt &a, const EntryAt &b) { return a.position < b.position; });
    PackWalk walk(sub);
    GatheredSubtitle subtitle;
    qint64 measuredPosition = -1;
    for (const EntryAt &entry : qAsConst(entries)) {
        // Entries that share a position share their subtitle: it is measured once.
        if (entry.position != measuredPosition)
            subtitle = measureSubtitle(walk, entry.position);
        measuredPosition = entry.position;
        if (subtitle.fault == GatheredSubtitle::ReadFailed) {
            measured.readFailed = true;
            // Lines measured before the failure keep their sized form, and the rest stay as read.
            return measured;
        }
        QString &line = measured.lines[entry.line];
        if (subtitle.fault != GatheredSubtitle::None) {
            // The problem names the first failing entry in position order, not in line order.
            measured.problem = indexProblemAt(IndexProblem::NoSubtitle, entry.line, line);
            return measured;
        }
        line = sizedForm(line, entry.position, subtitle.size);
    }
    return measured;
}
