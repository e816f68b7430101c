// WebVTT: a "WEBVTT" line and its header, then blocks separated by empty lines (a line of
// blanks is not empty): cues (an optional identifier line, the timing line
// "[hh:]mm:ss.ttt --> [hh:]mm:ss.ttt[ settings]", text) and blocks without a cue (NOTE, STYLE,
// REGION, other text). A line holding "-->" ends the block it stands in and starts a cue.
// What stands before the first cue stays at the front; a block between cues goes with the
// cue after it, one after the last cue stays at the end. Kept cues are written by their new
// start; timestamps in cue text ("<00:01:02.500>") move with their cue and stay inside its
// new times.
#pragma once

#include "text/textformat.h"

TextTrack readWebVtt(const QByteArray &text);
void writeWebVtt(const QByteArray &text, const TextTrack &track, const QVector<PlacedCue> &placed, TextSink &sink);

constexpr TextSyntax webVttSyntax{readWebVtt, writeWebVtt, CueOrder::ByNewStart};

PreparedCut prepareWebVttCut(const QString &inputPath, const QStringList &cutList);
