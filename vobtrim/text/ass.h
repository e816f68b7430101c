// ASS and SSA: only the [Events] section holds subtitles. Its "Format:" line names the
// columns; every "Dialogue:" and "Comment:" line is an event whose Start and End columns
// are "h:mm:ss.cc" (the last column, Text, may hold commas). Kept events stay in their
// input order with only their times rewritten; dropped ones go with their line end;
// every other line stays as it is.
#pragma once

#include "text/textformat.h"

TextTrack readAss(const QByteArray &text);
void writeAss(const QByteArray &text, const TextTrack &track, const QVector<PlacedCue> &placed, TextSink &sink);

constexpr TextSyntax assSyntax{readAss, writeAss, CueOrder::AsInput};

PreparedCut prepareAssCut(const QString &inputPath, const QStringList &cutList);
