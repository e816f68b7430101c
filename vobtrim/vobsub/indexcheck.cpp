#include "vobsub/indexcheck.h"

#include "vobsub/indexentry.h"
#include "vobsub/indexfields.h"

#include <QCoreApplication>
#include <QStringList>

IndexProblem indexProblemAt(IndexProblem::Kind kind, int lineIndex, const QString &line)
{
    IndexProblem problem;
    problem.kind = kind;
    problem.lineNumber = lineIndex + 1;
    problem.text = line;
    return problem;
}

IndexProblem firstIndexProblem(const QString &indexText, qint64 subSize)
{
    return firstIndexProblem(trimmedIndexLines(indexText), subSize);
}

IndexProblem firstIndexProblem(const QStringList &lines, qint64 subSize)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // The same entries and positions that stage 1 measures.
        const IndexEntry entry = readIndexEntry(line);
        if (!entry.isEntry)
            continue;
        if (!entry.readable)
            return indexProblemAt(IndexProblem::Unreadable, i, line);
        if (entry.position > subSize)
            return indexProblemAt(IndexProblem::PastEnd, i, line);
    }
    return IndexProblem();
}

QString indexProblemMessage(const IndexProblem &problem, const QString &indexPath)
{
    QString format;
    switch (problem.kind) {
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
