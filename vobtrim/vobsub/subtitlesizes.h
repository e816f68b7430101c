// Stage 1 of a cut made track by track: each entry is measured by gathering its
// subtitle from the .sub (its own substream's packs from its position on), not
// up to the next entry, and every entry is checked on the way.
#pragma once

#include "vobsub/indexcheck.h"

#include <QStringList>

class QIODevice;

struct MeasuredIndex
{
    QStringList lines;    // as calculateSizes gives them: entries in the sized form
    IndexProblem problem; // NoSubtitle: the first entry, in .sub order, whose subtitle can't be gathered
    bool readFailed = false; // the .sub failed to read
};

// The index lines, trimmed, with every entry's size the bytes of its
// subtitle's packs. The .sub must be open for reading and seekable. Entries
// are measured in .sub order, so the .sub is read about once whatever the
// number of tracks; measuring stops at the first entry that fails. Entries
// must read (see firstIndexProblem).
MeasuredIndex measureSubtitles(const QString &indexText, QIODevice &sub);
// The same for the index text's lines as trimmedIndexLines gives them.
MeasuredIndex measureSubtitles(const QStringList &lines, QIODevice &sub);
