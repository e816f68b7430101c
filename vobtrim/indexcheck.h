// The check that refuses an index before any file is written: every entry must
// read, and the cut relies on entries standing in file order within the .sub.
#pragma once

#include <QString>

struct IndexProblem
{
    enum Kind { None, Unreadable, OutOfOrder, PastEnd };
    Kind kind = None;
    int lineNumber = 0; // 1-based line of the index text
    QString text;       // that line, trimmed
};

// The first entry, in line order, that doesn't read (see readIndexEntry), whose
// position lies before the previous entry's (out of order), or beyond the end
// of a .sub of subSize bytes (past end). Equal positions are fine: that entry
// is 0 bytes long. None when the whole index can be cut.
IndexProblem firstIndexProblem(const QString &indexText, qint64 subSize);

// The console line that refuses the index at indexPath for the problem.
QString indexProblemMessage(const IndexProblem &problem, const QString &indexPath);
