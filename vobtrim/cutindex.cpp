#include "cutter.h"

#include "console.h"
#include "cutfilename.h"
#include "cutlist.h"
#include "entryorder.h"
#include "indexpositions.h"
#include "subcontent.h"
#include "timestamps.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <limits>

namespace {

QString misplacedEntryMessage(const MisplacedEntry &entry, const QString &indexPath)
{
    const QString format = entry.kind == MisplacedEntry::PastEnd
                               ? Cutter::tr("Index %1 points past the end of its .sub at line %2: %3")
                               : Cutter::tr("Index %1 lists entries out of file order, first at line %2: %3");
    return format.arg(indexPath, QString::number(entry.lineNumber), entry.text);
}

} // namespace

QString Cutter::cutIndex(const QString &indexText, const QString &subPath, const QStringList &cutList,
                         const QString &indexPath)
{
    printLine(tr("Adjusting file position to byte and calculating sizes."));
    QStringList lines = calculateSizes(indexText, subPath);
    // Entries out of file order would get negative sizes. Something that is no
    // file in place of the .sub has no end to measure against: its open fails below.
    const qint64 subEnd = QFileInfo(subPath).isFile() ? fileSize(subPath) : std::numeric_limits<qint64>::max();
    const MisplacedEntry misplaced = firstMisplacedEntry(indexText, subEnd);
    if (misplaced.kind != MisplacedEntry::None) {
        printLine(misplacedEntryMessage(misplaced, indexPath));
        return QString();
    }
    printLine(tr("Marking unneeded lines,.."));
    lines = markUnneededLines(lines, cutList);
    if (!writeCutSub(subPath, lines))
        return QString();
    printLine(tr("Adjusting file positions,..."));
    lines = adjustFilePositions(lines);
    printLine(tr("Adjusting timestamps,..."));
    lines = adjustTimestamps(lines, cutList);
    // A cut that leaves no text at all still succeeds: an empty, not a null text.
    const QString newIndexText = lines.join(QLatin1Char('\n'));
    return newIndexText.isNull() ? QStringLiteral("") : newIndexText;
}

bool Cutter::writeCutSub(const QString &subPath, const QStringList &lines)
{
    QFile input(subPath);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        printLine(tr("Couldn't open .sub file: %1").arg(subPath));
        return false;
    }
    printLine(tr("Collecting content for output .sub"));
    const QString cutSubPath = cutFileName(subPath);
    // QSaveFile replaces an earlier cut .sub only once the new one is complete.
    QSaveFile output(cutSubPath);
    if (!output.open(QIODevice::WriteOnly) || !collectSubContent(input, output, lines) || !output.commit()) {
        printLine(tr("Couldn't write .sub output to: %1").arg(cutSubPath));
        return false;
    }
    printLine(tr("Created .sub output to: %1").arg(cutSubPath));
    return true;
}
