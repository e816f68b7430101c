// Shared by the end-to-end tests of vobtrim: a scratch folder holding copies of
// the sample pair (the cut .sub is written beside the input .sub, so the
// samples themselves are never used in place), runs in that folder, and
// snapshots that show what a run wrote.
#pragma once

#include "runtool.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace vobtrim {

// The cut list of the "film-order" expected outputs.
inline QString filmOrderCutList()
{
    return QStringLiteral("00:00:10:100-00:00:38:000,00:01:04:040-00:02:30:000,00:03:02:000-00:03:20:000");
}

inline QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

inline QByteArray sampleBytes(const QString &name)
{
    return bytesOf(QStringLiteral(SAMPLES_DIR "/vobsub/") + name);
}

inline QByteArray expectedBytes(const QString &caseName, const QString &name)
{
    const QString path = QStringLiteral(SAMPLES_DIR "/../tests/e2e/expected/vobtrim/") + caseName
                         + QLatin1Char('/') + name;
    if (!QFile::exists(path))
        qFatal("missing expected file %s", qPrintable(path));
    return bytesOf(path);
}

// Standard error, line by line, as text (the tests run in a UTF-8 locale).
inline QStringList linesOf(const ToolRun &run)
{
    QStringList lines;
    for (const QByteArray &line : run.errorLines())
        lines.append(QString::fromUtf8(line));
    return lines;
}

// What a run prints from the start up to and including "Adjusting timestamps,...".
inline QStringList linesUpToTimestamps(const QString &indexPath, const QString &outputIndexPath,
                                       const QString &cutSubPath)
{
    return QStringList{QStringLiteral("Loading content of %1.").arg(indexPath),
                       QStringLiteral("Target output file name %1.").arg(outputIndexPath),
                       QStringLiteral("Adjusting file position to byte and calculating sizes."),
                       QStringLiteral("Marking unneeded lines,.."),
                       QStringLiteral("Collecting content for output .sub"),
                       QStringLiteral("Created .sub output to: %1").arg(cutSubPath),
                       QStringLiteral("Adjusting file positions,..."),
                       QStringLiteral("Adjusting timestamps,...")};
}

inline QStringList successLines(const QString &indexPath, const QString &outputIndexPath, const QString &cutSubPath)
{
    return linesUpToTimestamps(indexPath, outputIndexPath, cutSubPath)
           << QStringLiteral("Created %1.").arg(outputIndexPath);
}

class WorkFolder
{
public:
    WorkFolder() { QDir(folder.path()).mkdir(QStringLiteral("out")); }

    QString root() const { return folder.path(); }
    QString path(const QString &relative) const { return folder.filePath(relative); }

    // Writes a file (making its folder); a name ending in "/" makes a folder.
    void write(const QString &relative, const QByteArray &bytes = QByteArray()) const
    {
        const QString target = path(relative);
        if (relative.endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(target))
                qFatal("can't make %s", qPrintable(target));
            return;
        }
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("can't write %s", qPrintable(target));
    }

    // The index under the given name and the sample .sub beside it.
    void addPair(const QString &indexName, const QByteArray &indexBytes = sampleBytes(QStringLiteral("sample.idx"))) const
    {
        write(indexName, indexBytes);
        write(indexName.left(indexName.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".sub"),
              sampleBytes(QStringLiteral("sample.sub")));
    }

    ToolRun run(const QStringList &arguments, int timeoutMs = 120000) const
    {
        return runTool(QStringLiteral(VOBTRIM_BIN), arguments, folder.path(), timeoutMs);
    }

    // Every file and folder below, with the MD5 of each file's content; a link
    // shows where it points, a device or FIFO only its name (it is never read).
    QStringList snapshot() const
    {
        QStringList entries;
        QDirIterator it(folder.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString entry = it.next();
            const QString name = QDir(folder.path()).relativeFilePath(entry);
            if (it.fileInfo().isSymLink())
                entries.append(name + QStringLiteral(" -> ") + it.fileInfo().symLinkTarget());
            else if (it.fileInfo().isDir())
                entries.append(name + QStringLiteral("/"));
            else if (!it.fileInfo().isFile())
                entries.append(name + QStringLiteral(" (no file)"));
            else
                entries.append(name + QLatin1Char(' ')
                               + QString::fromLatin1(QCryptographicHash::hash(bytesOf(entry), QCryptographicHash::Md5).toHex()));
        }
        entries.sort();
        return entries;
    }

private:
    QTemporaryDir folder;
};

} // namespace vobtrim
