// What follows a kept SRT or WebVTT cue in the output: the bytes that followed it in the
// input, so that a cut keeping every cue in order is the input again, byte for byte.
#pragma once

#include "text/textcut.h"

// The end of cue's last line's content, before that line's end.
int contentEndOf(const QByteArray &text, const TextCue &cue);

// Where the bytes written for the kept cue placed[k] as they stand end: when the output's
// next cue followed it in the input, at that cue's first byte (what stood between them
// stays); else at the end of its content, after which appendCueEnding writes the rest.
int copyEndOf(const QByteArray &text, const TextTrack &track, const QVector<PlacedCue> &placed, int k);

// Appends what follows the kept cue placed[k] when it was written up to its content's end:
// - the last cue of the output ends as the input's last cue did (its line end, the blank
//   lines after it, or nothing when the file ended without a line end);
// - any other keeps the line end and blank lines after it, completed to a line end and a
//   blank line (in its timing line's line end) where it had fewer.
void appendCueEnding(QByteArray &out, const QByteArray &text, const TextTrack &track,
                     const QVector<PlacedCue> &placed, int k);

// Appends line ends (like text's first) until out's last two lines end at out's end,
// unless out is empty: a WebVTT header or the cue before must not take in the next cue's
// identifier.
void completeBlankLine(QByteArray &out, const QByteArray &text);
