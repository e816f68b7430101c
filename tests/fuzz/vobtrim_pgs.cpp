// Fuzz target: one whole Vobtrim cut of a PGS stream (.sup) through the Cutter, as main runs
// it. An input is the cut list up to the first line end, then the stream's bytes; a first line
// "ranges:N" (or "reversed:N") stands for N ranges over the stream's times, each keeping the
// first half of its stretch, listed in ascending (or descending) order. A cut list that main
// would refuse is skipped. A cut that succeeds must leave a stream that the same reader reads
// without a problem, whose display sets' PTS ascend, and that is at most twice the input's
// size plus 1 MiB; a cut that fails must leave no file behind.
#include "commandline.h"
#include "cutter.h"
#include "fuzzsupport.h"
#include "pgs/displaysets.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTime>

#include <algorithm>

#include <cstddef>
#include <cstdint>

namespace {

constexpr int maxRanges = 2000;

void checkOutput(const QString &path, qint64 inputSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        reportFinding("a cut that succeeded left no readable output", path.toLocal8Bit());
    if (file.size() > 2 * inputSize + (qint64(1) << 20))
        reportFinding("the cut stream is larger than twice the input and 1 MiB:", QByteArray::number(file.size()));
    pgs::StreamProblem problem;
    const QVector<pgs::DisplaySet> sets = pgs::readPgsStream(file, problem).sets;
    if (problem.offset >= 0)
        reportFinding("the cut stream doesn't read back at byte",
                      QByteArray::number(problem.offset) + ": " + problem.what.toUtf8());
    for (int i = 1; i < sets.size(); ++i) {
        if (sets.at(i).pts < sets.at(i - 1).pts)
            reportFinding("display set times descend at set", QByteArray::number(i));
    }
}

void checkNothingWritten(const QDir &scratch, const QString &outputFolder)
{
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList left = scratch.entryList(everything, QDir::Name) + QDir(outputFolder).entryList(everything);
    if (left != QStringList{QStringLiteral("in.sup"), QStringLiteral("out")})
        reportFinding("a cut that failed left files behind", left.join(QLatin1Char(' ')).toLocal8Bit());
}

// N ranges over the stream's display set times, as a cut list; empty when the line asks for none.
QByteArray manyRanges(const QByteArray &line, const QByteArray &stream)
{
    const bool reversed = line.startsWith("reversed:");
    if (!reversed && !line.startsWith("ranges:"))
        return QByteArray();
    const int count = line.mid(line.indexOf(':') + 1).toInt();
    if (count < 1 || count > maxRanges)
        return QByteArray();
    QBuffer buffer;
    buffer.setData(stream);
    buffer.open(QIODevice::ReadOnly);
    pgs::StreamProblem problem;
    qint64 lastMs = 0;
    for (const pgs::DisplaySet &set : pgs::readPgsStream(buffer, problem).sets)
        lastMs = qMax(lastMs, qint64(set.pts / 90));
    const qint64 stretch = qMax<qint64>(2, (qMin<qint64>(lastMs, 86000000) + 1000) / count);
    QStringList ranges;
    for (int n = 0; n < count; ++n) {
        const int start = int(n * stretch);
        ranges.append(QTime(0, 0).addMSecs(start).toString(QStringLiteral("hh:mm:ss:zzz")) + QLatin1Char('-')
                      + QTime(0, 0).addMSecs(start + int(stretch / 2)).toString(QStringLiteral("hh:mm:ss:zzz")));
    }
    if (reversed)
        std::reverse(ranges.begin(), ranges.end());
    return ranges.join(QLatin1Char(',')).toUtf8();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const int cutListEnd = input.indexOf('\n');
    QByteArray cutList = cutListEnd < 0 ? input : input.left(cutListEnd);
    const QByteArray stream = cutListEnd < 0 ? QByteArray() : input.mid(cutListEnd + 1);
    const QByteArray ranges = manyRanges(cutList, stream);
    if (!ranges.isEmpty())
        cutList = ranges;
    const QDir scratch(scratchFolder());
    const QString inputPath = scratch.filePath(QStringLiteral("in.sup"));
    const QString outputFolder = scratch.filePath(QStringLiteral("out"));
    if (!writeWholeFile(inputPath, stream) || !scratch.mkpath(outputFolder))
        reportFinding("can't write the input file in", scratch.path().toLocal8Bit());

    // A command-line word ends at a NUL byte.
    RunArguments arguments;
    const QStringList words{inputPath, QString::fromUtf8(cutList.constData()), outputFolder};
    if (!argumentProblem(words, arguments).isEmpty())
        return 0;
    const QString outputPath = Cutter::outputIndexPath(arguments.indexPath, arguments.outputFolder);
    QFile::remove(outputPath);

    Cutter cutter;
    if (cutter.runOneFile(*arguments.format, arguments.indexPath, arguments.cutList, arguments.outputFolder))
        checkOutput(outputPath, stream.size());
    else
        checkNothingWritten(scratch, outputFolder);
    return 0;
}
