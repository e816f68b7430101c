// What follows a kept SRT or WebVTT cue in the output: the bytes that followed it in the
// input, so that a cut keeping every cue in order is the input again, byte for byte.
#pragma once

#include "text/textcut.h"

// The end of cue's last line's content, before that line's end.
int contentEndOf(const QByteArray &text, const TextCue &cue);

// Appends what follows the kept cue placed[k] (written up to its content's end):
// - the last cue of the output ends as the input's last cue did (its line end, the blank
//   lines after it, or nothing when the file ended without a line end);
// - a cue followed by the cue that followed it in the input keeps what stood between them;
// - any other keeps the line end and blank lines after it, completed to a line end and a
//   blank line (in its timing line's line end) where it had fewer.
void appendCueEnding(QByteArray &out, const QByteArray &text, const TextTrack &track,
                     const QVector<PlacedCue> &placed, int k);

// Appends line ends (like text's first) until out's last two lines end at out's end,
// unless out is empty: a WebVTT header or the cue before must not take in the next cue's
// identifier.
void completeBlankLine(QByteArray &out, const QByteArray &text);
