// Finding the index entries whose data can't be measured: the cut relies on
// entries standing in file order within the .sub.
#pragma once

#include <QString>

struct MisplacedEntry
{
    enum Kind { None, OutOfOrder, PastEnd };
    Kind kind = None;
    int lineNumber = 0; // 1-based line of the index text
    QString text;       // that line, trimmed
};

// The first timestamp line whose position lies before the previous entry's
// (out of order) or beyond the end of a .sub of subSize bytes (past end).
// Equal positions are fine: that entry is 0 bytes long.
MisplacedEntry firstMisplacedEntry(const QString &indexText, qint64 subSize);
