// Cut ranges and stage 2 of the cut: marking the entries that no range holds.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// One item of the cut list, "start-end", in seconds. Holds start <= t < end.
struct CutRange
{
    double start = 0.0;
    double end = 0.0;

    bool holds(double time) const { return start <= time && time < end; }
};

// Start and end of a cut list item: the first two parts at "-", trimmed,
// read as time codes; nothing is validated.
CutRange cutRangeOf(const QString &item);

QVector<CutRange> cutRangesOf(const QStringList &cutList);

// True when some range holds the time of the timestamp line.
bool isInCutList(const QString &line, const QStringList &cutList);

// Stage 2: the lines, trimmed, with "#" in front of every timestamp line that no
// range holds. An empty cut list changes nothing.
QStringList markUnneededLines(const QStringList &lines, const QStringList &cutList);
