// SRT: blocks separated by blank lines (lines of nothing but spaces and tabs). A cue's block
// begins with its timing line "hh:mm:ss,mmm --> hh:mm:ss,mmm" (or "."; position text after
// the end time stays), or with one line, its number or other text, before it; any other
// block continues the cue before it. Kept cues are written by their new start, cue numbers
// renumbered from 1 (a block without a line before its timing line gets one), every other
// byte as it stood.
#pragma once

#include "text/textformat.h"

TextTrack readSrt(const QByteArray &text);
void writeSrt(const QByteArray &text, const TextTrack &track, const QVector<PlacedCue> &placed, TextSink &sink);

constexpr TextSyntax srtSyntax{readSrt, writeSrt, CueOrder::ByNewStart};

PreparedCut prepareSrtCut(const QString &inputPath, const QStringList &cutList);
