// Stage 3 of a cut made track by track: the cut .sub is each kept entry's
// subtitle, its packs gathered from its position and laid one after another,
// in line order, so that every reader finds a subtitle's packs together.
#pragma once

#include <QStringList>

class QIODevice;

// Copies the subtitle of every line that begins with "timestamp" (sized form,
// as measureSubtitles gives it) from input to output, in line order; entries
// that share a position each get their own copy. Writes in blocks of 1 MiB.
// False when a read or a write fails, or a subtitle no longer measures its
// size (the .sub changed since stage 1).
bool collectSubtitles(QIODevice &input, QIODevice &output, const QStringList &lines);
