// SRT: numbered blocks separated by blank lines, each with a timing line
// "hh:mm:ss,mmm --> hh:mm:ss,mmm" (or "."; position text after the end time stays).
// Kept cues are written by their new start, renumbered from 1, each block as it stood
// followed by one blank line.
#pragma once

#include "text/textformat.h"

TextTrack readSrt(const QByteArray &text);
void writeSrt(const QByteArray &text, const TextTrack &track, const QVector<PlacedCue> &placed, TextSink &sink);

constexpr TextSyntax srtSyntax{readSrt, writeSrt, CueOrder::ByNewStart};

PreparedCut prepareSrtCut(const QString &inputPath, const QStringList &cutList);
