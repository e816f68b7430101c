// Stage 5 of the cut: kept subtitles move onto the cut film's time line.
#pragma once

#include <QString>
#include <QStringList>

// Start in seconds of the first range in list order that holds the line's time,
// or 0 when none does. precedingDuration gets the summed lengths of the ranges
// listed before it (of all ranges when none holds the time).
double findCutRange(const QString &line, const QStringList &cutList, double &precedingDuration);

// Stage 5: drops every line that begins with "#time" (the marked entries) and
// rewrites the time code field of every timestamp line to
// time - range start + preceding duration.
QStringList adjustTimestamps(const QStringList &lines, const QStringList &cutList);
