// Stage 4 of a cut made track by track: the cut .sub is each kept subtitle's
// packs laid one after another, in the index's line order, so that every
// reader finds a subtitle's packs together; entries that share a subtitle
// share its bytes.
#pragma once

#include "vobsub/bytecopyresult.h"

#include <QtContainerFwd>

class QIODevice;
struct IndexRecords;
struct PackRun;

// Copies the kept subtitles' packs (the runs walkSubtitles remembered, by input
// position) from input to output: one forward read over them in blocks, each
// run written at its subtitle's place (the new position placeKeptEntries gave
// it) through output blocks of at least a copy block, so the writes are large
// even where the tracks' packs interleave. The output must be seekable. A run
// that reaches past the end of the input is a read failure: the input
// changed since it was measured.
ByteCopyResult copySubtitleRuns(QIODevice &input, QIODevice &output, const IndexRecords &records,
                            const QVector<PackRun> &runs);
