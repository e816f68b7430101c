/*
 * Rewrites each timestamp line of a trimmed index so that it states its .sub position and the
 * measured size of its subtitle. It pairs each timestamp line's parsed position with its line
 * index, then sorts the pairs by position. It then measures each subtitle through one PackWalk
 * over the .sub and replaces that line in place. The first fault stops the walk and records which
 * line failed.
 */
#include "subtitlesizes.h"

#include "indexfields.h"

#include <QVector>

#include <algorithm>

namespace {

QString sizedForm(const QString &line, qint64 position, qint64 size)
{
    // The line is kept up to and including its last colon, then position and size are appended.
    // For example, "a: b" at 4096 with size 2048 becomes "a: 4096, size: 2048".
    return line.left(line.lastIndexOf(QLatin1Char(':')) + 1) + QLatin1Char(' ')
           + QString::number(position) + QStringLiteral(", size: ") + QString::number(size);
}

struct EntryAt
{
    qint64 position;
    int line;
};

} // namespace

MeasuredIndex measureSubtitles(const QString &indexText, QIODevice &sub)
{
    MeasuredIndex measured;
    measured.lines = trimmedIndexLines(indexText);
    QVector<EntryAt> entries;
    for (int i = 0; i < measured.lines.size(); ++i) {
        const QString &line = measured.lines.at(i);
        if (line.startsWith(QLatin1String("timestamp")))
            entries.append(EntryAt{hexPositionOf(line), i});
    }
    // In .sub order the walk's block serves one entry after the other.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const EntryAt &a, const EntryAt &b) { return a.position < b.position; });
    PackWalk walk(sub);
    for (const EntryAt &entry : qAsConst(entries)) {
        const GatheredSubtitle subtitle = measureSubtitle(walk, entry.position);
        // On a fault, lines measured earlier are already in sized form when measured is returned.
        if (subtitle.fault != GatheredSubtitle::None) {
            measured.faultLine = entry.line;
            measured.fault = subtitle.fault;
            return measured;
        }
        QString &line = measured.lines[entry.line];
        line = sizedForm(line, entry.position, subtitle.size);
    }
    return measured;
}
