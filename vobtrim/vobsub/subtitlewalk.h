// Stage 2 of a cut made track by track: one forward walk of the .sub measures
// every entry's subtitle (see subtitlegather.h for what a subtitle is) and
// remembers where the kept subtitles' packs lie, so that stage 4 copies them
// without walking again. As the walk passes each pack it feeds it to every
// subtitle gathered at that moment; when none is, it jumps to the next
// entry's position. Work and memory stay proportional to the .sub and the
// index, whatever they hold:
//  - a subtitle ends before the next packet of its substream with a PTS (the
//    next subtitle): reaching one before its size is complete means the entry
//    points at no subtitle;
//  - a pack belongs to one subtitle: an entry whose subtitle would take a pack
//    that a subtitle starting earlier in the .sub takes points at no subtitle;
//  - entries at one position share one distinct subtitle (written once in the cut .sub).
// An entry whose position lies inside an item the walk passed is measured on
// its own; if such entries make the kept subtitles add up to more than the
// .sub, the first of them points at no subtitle.
#pragma once

#include "vobsub/indexcheck.h"
#include "vobsub/indexrecords.h"

#include <QVector>

class QIODevice;

// Adjacent packs of one subtitle: the input bytes [begin, end).
struct PackRun
{
    qint64 begin = 0;
    qint64 end = 0;
    int subtitle = 0; // the distinct subtitle, as EntryRecord::subtitle counts them
};
// Plain bytes: a growing list of runs moves by realloc, without a copy.
Q_DECLARE_TYPEINFO(PackRun, Q_PRIMITIVE_TYPE);

struct WalkedSubtitles
{
    QVector<PackRun> runs; // the kept subtitles' packs, by input position
    IndexProblem problem;  // NoSubtitle: the first entry, in .sub order, whose subtitle can't be gathered
    bool readFailed = false;  // the .sub failed to read
    qint64 itemsRead = 0;     // pack headers, packets and end codes read: the walk's work
};

// Sets every entry's distinct subtitle and size (the bytes of its subtitle's
// packs) and the number of distinct subtitles. The .sub must be open for reading and seekable; every
// entry must read (see firstIndexProblem) and be marked kept or not. Stops at
// the first entry, in .sub order, that fails.
WalkedSubtitles walkSubtitles(IndexRecords &records, QIODevice &sub);
