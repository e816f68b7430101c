// Stage 2 of the VobSub cut: marking the entries that no range of the cut list holds.
#pragma once

#include <QString>
#include <QStringList>

// True when some range holds the time of the timestamp line.
bool isInCutList(const QString &line, const QStringList &cutList);

// Stage 2: the lines, trimmed, with "#" in front of every timestamp line that no
// range holds. An empty cut list changes nothing.
QStringList markUnneededLines(const QStringList &lines, const QStringList &cutList);
