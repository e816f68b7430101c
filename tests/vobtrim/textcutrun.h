// A text track cut through the product's own path: the bytes written to a file, the
// format chosen by its row, prepared and written to a file, and that file read back.
#pragma once

#include "subtitleformat.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// What a run of one cut gives: the refusal, the counts and the output's bytes.
struct TextCut
{
    InputProblem problem;
    qint64 kept = 0;
    qint64 total = 0;
    QByteArray text;
};

// Cuts input, a file of the format with the ending (".srt", ".ass", ".vtt"), by cutList.
inline TextCut cutThroughFile(const QByteArray &input, const QStringList &cutList, const char *ending)
{
    TextCut cut;
    QTemporaryDir folder;
    const QString inputPath = folder.filePath(QStringLiteral("in") + QLatin1String(ending));
    QFile file(inputPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size())
        qFatal("can't write %s", qPrintable(inputPath));
    file.close();
    const SubtitleFormat *format = subtitleFormatOf(inputPath);
    if (!format || !format->prepare)
        qFatal("no one-file format for %s", ending);
    const PreparedCut prepared = format->prepare(inputPath, cutList);
    cut.problem = prepared.problem;
    cut.kept = prepared.kept;
    cut.total = prepared.total;
    if (prepared.problem.kind != InputProblem::None)
        return cut;
    QFile output(folder.filePath(QStringLiteral("out") + QLatin1String(ending)));
    if (!output.open(QIODevice::WriteOnly) || !prepared.write(output))
        qFatal("can't write the cut of %s", qPrintable(inputPath));
    output.close();
    if (!output.open(QIODevice::ReadOnly))
        qFatal("can't read the cut of %s", qPrintable(inputPath));
    cut.text = output.readAll();
    return cut;
}
