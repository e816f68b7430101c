/*
 * Refuses an index before anything is written: firstIndexProblem stops at the first entry record,
 * in line order, that fails to read or points past the .sub's end, indexProblemAt numbers its line
 * from 1 with an excerpt, and indexProblemMessage turns that into the console line.
 */
#include "vobsub/indexcheck.h"

#include "output/lineexcerpt.h"
#include "vobsub/indexrecords.h"

#include <QCoreApplication>
#include <QStringList>

IndexProblem indexProblemAt(IndexProblem::Kind kind, int lineIndex, QStringView line)
{
    IndexProblem problem;
    problem.kind = kind;
    problem.lineNumber = lineIndex + 1;
    problem.text = lineExcerpt(line);
    return problem;
}

IndexProblem firstIndexProblem(const IndexRecords &records, qint64 subSize)
{
    // The same entries and positions that stage 2 measures.
    for (const EntryRecord &record : records.entries) {
        // Checked first, so an entry that fails both checks reports Unreadable.
        if (!record.entry.readable)
            return indexProblemAt(IndexProblem::Unreadable, record.line, records.lineView(record.line));
        // Only strictly past the end fails: position 0x800 in a .sub of 2048 bytes passes.
        if (record.entry.position > subSize)
            return indexProblemAt(IndexProblem::PastEnd, record.line, records.lineView(record.line));
    }
    return IndexProblem();
}

QString indexProblemMessage(const IndexProblem &problem, const QString &indexPath)
{
    QString format;
    switch (problem.kind) {
    // No problem, no message: a null text.
    case IndexProblem::None:
        return QString();
    case IndexProblem::Unreadable:
        format = QCoreApplication::translate("Cutter", "Index %1 has an unreadable entry at line %2: %3");
        break;
    case IndexProblem::PastEnd:
        format = QCoreApplication::translate("Cutter", "Index %1 points past the end of its .sub at line %2: %3");
        break;
    case IndexProblem::NoSubtitle:
        format = QCoreApplication::translate("Cutter", "Index %1 points at no subtitle at line %2: %3");
        break;
    }
    return format.arg(indexPath, QString::number(problem.lineNumber), problem.text);
}
