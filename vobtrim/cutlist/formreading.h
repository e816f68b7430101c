// What reading one form of cut list gives: the ranges as the list means them, or where it
// stops. Shared by the readers of the forms (one file each) and their table.
#pragma once

#include "cutlist/exacttime.h"
#include "cutlist/keptranges.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct FormReading
{
    enum Problem {
        None,
        UnreadableLine,  // a file's line: line (from 1), text
        CountsFrames,    // frame numbers and no rate
        BadItem,         // an item of a list in the argument: text
        EndsBeforeStart, // an item of a list in the argument: text
    };
    QVector<KeptRange> ranges; // in list order
    bool removes = false;      // the ranges are what the list removes, not what it keeps
    Problem problem = None;
    int line = 0;
    QString text;
};

// A reading that stops at a file's line (index from 0).
FormReading unreadableLine(int index, const QString &line);
// A reading that stops at an item of the argument.
FormReading badItem(FormReading::Problem problem, const QString &item);

// The fields of a line separated by blanks and tabs.
QVector<QStringView> blankSeparatedFields(QStringView line);

// True when a line holds nothing but blanks.
bool isBlank(const QString &line);
