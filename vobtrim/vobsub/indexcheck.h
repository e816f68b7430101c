// The check that refuses an index before any file is written: every entry must
// read and point inside the .sub (and, when the index is cut track by track, at
// a subtitle there: see measureSubtitles).
#pragma once

#include <QString>
#include <QStringView>

struct IndexRecords;

struct IndexProblem
{
    enum Kind { None, Unreadable, PastEnd, NoSubtitle };
    Kind kind = None;
    int lineNumber = 0; // 1-based line of the index text
    QString text;       // that line's excerpt (see lineExcerpt)
};

// The problem of kind with the line at lineIndex (0-based) of the index text.
IndexProblem indexProblemAt(IndexProblem::Kind kind, int lineIndex, QStringView line);

// The first entry, in line order, that doesn't read (see readIndexEntry) or
// whose position lies beyond the end of a .sub of subSize bytes (past end).
// An entry at the end is fine: in one track it is 0 bytes long. None when the
// whole index can be cut.
IndexProblem firstIndexProblem(const IndexRecords &records, qint64 subSize);

// The console line that refuses the index at indexPath for the problem.
QString indexProblemMessage(const IndexProblem &problem, const QString &indexPath);
