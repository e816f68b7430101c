// Cutting the cues of a text track as values: which are kept, where they move, and the
// order they are written in.
#pragma once

#include "cutlist/cutplan.h"
#include "text/textcue.h"

#include <QVector>

// A kept cue: its index in the track, its moved times and what its inner times move by.
struct PlacedCue
{
    int cue = 0;
    qint64 start = 0;
    qint64 end = 0;   // inside the range that kept it, never before start
    qint64 shift = 0; // new time = old time + shift
};

Q_DECLARE_TYPEINFO(PlacedCue, Q_PRIMITIVE_TYPE);

enum class CueOrder {
    ByNewStart, // players read SRT and WebVTT in order; ties keep input order
    AsInput     // ASS renderers stack overlapping events by their order
};

QVector<PlacedCue> placeCues(const QVector<TextCue> &cues, const CutPlan &plan, CueOrder order);

// A time inside a kept cue, moved with it and held between its new start and end.
qint64 movedInnerTime(qint64 time, const PlacedCue &placed);
