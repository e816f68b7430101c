/*
 * Walks the trimmed index lines, taking only those that start with "timestamp", and returns the
 * first whose position falls below the previous entry's or beyond subSize. If there is none, it
 * returns kind None.
 */
#include "entryorder.h"

#include "indexfields.h"

#include <QStringList>

namespace {

MisplacedEntry misplaced(MisplacedEntry::Kind kind, int lineIndex, const QString &line)
{
    MisplacedEntry entry;
    entry.kind = kind;
    // The loop index counts from 0, and the entry reports a 1-based line.
    entry.lineNumber = lineIndex + 1;
    entry.text = line;
    return entry;
}

} // namespace

MisplacedEntry firstMisplacedEntry(const QString &indexText, qint64 subSize)
{
    const QStringList lines = trimmedIndexLines(indexText);
    // Starting at 0 means the first entry is checked only against subSize.
    qint64 previousPosition = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // The same entries and positions that stage 1 measures.
        if (!line.startsWith(QLatin1String("timestamp")))
            continue;
        const qint64 position = hexPositionOf(line);
        if (position < previousPosition)
            return misplaced(MisplacedEntry::OutOfOrder, i, line);
        // A position equal to subSize passes, so the entry at the end is 0 bytes long.
        if (position > subSize)
            return misplaced(MisplacedEntry::PastEnd, i, line);
        previousPosition = position;
    }
    return MisplacedEntry();
}
