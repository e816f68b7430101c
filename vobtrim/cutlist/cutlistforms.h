// The forms of cut list people already have, besides Vobtrim's own ranges: a file (EDL, a
// detector's frame list, a segment list) or a list in the argument itself (parts:, Trim), one
// row each in cutlistforms.cpp, all read into the kept ranges.
#pragma once

#include "cutlist/keptranges.h"

#include <QString>
#include <QVector>

struct CutListReading
{
    bool ownForm = false; // the argument is Vobtrim's own ranges: nothing was read
    QString refusal;      // the line that refuses the list, or empty
    QString source;       // the file's path, "parts" or "Trim"
    QString formName;
    QVector<KeptRange> ranges; // kept, none empty, in the order they are laid end to end
};

// Reads the cut list argument: a file when it names an existing entry that is no folder, a
// list in the argument when it begins with a form's word, else Vobtrim's own ranges. rate is
// the --fps rate (unknown when not given).
CutListReading readCutList(const QString &argument, const FrameRate &rate);

// "Cut list <source>: <form>, <n> ranges kept: <r1>, <r2>, ..."
QString cutListLine(const CutListReading &reading);

// "Cut list <source> keeps nothing."
QString keepsNothingLine(const QString &source);
