// The ranges a cut keeps, held exactly: the keep rule that turns removed ranges into kept
// ones, and the items that carry exact ranges through the cut list to the cut.
#pragma once

#include "cutlist/exacttime.h"

#include <QString>
#include <QStringList>
#include <QVector>

// From start up to end, or up to the end of the input when openEnd (end is then unused).
struct KeptRange
{
    ExactTime start;
    ExactTime end;
    bool openEnd = false;

    bool isEmpty() const { return !openEnd && end <= start; }
};

// The kept ranges between removed ones (in any order, overlapping or not): from 0 to the
// first, between them, and from the last to the end of the input; empty ones left out.
QVector<KeptRange> keptBetween(QVector<KeptRange> removed);

// The ranges without the empty ones.
QVector<KeptRange> withoutEmpty(const QVector<KeptRange> &ranges);

// The cut list items that carry the ranges to the cut: "num/den-num/den", "num/den-" for an
// open end. The cut reads them with readExactItem; the command line never accepts them.
QStringList exactItemsOf(const QVector<KeptRange> &ranges);

// Reads an item exactItemsOf wrote; false for any other text (a time code range).
bool readExactItem(const QString &item, KeptRange &range);

// A range as the console shows it: "hh:mm:ss:zzz-hh:mm:ss:zzz", an open end as "end".
QString rangeText(const KeptRange &range);

// Milliseconds of a time, rounded to the nearer one, halves up.
qint64 millisecondsOf(const ExactTime &time);
