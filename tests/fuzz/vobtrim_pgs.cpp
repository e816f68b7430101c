// Fuzz target: one whole Vobtrim cut of a PGS stream (.sup) through the Cutter, as main runs
// it. An input is the cut list up to the first line end, then the stream's bytes. A cut list
// that main would refuse is skipped. A cut that succeeds must leave a stream that the same
// reader reads without a problem and whose display sets' PTS ascend; a cut that fails must
// leave no file behind.
#include "commandline.h"
#include "cutter.h"
#include "fuzzsupport.h"
#include "pgs/displaysets.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

void checkOutput(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        reportFinding("a cut that succeeded left no readable output", path.toLocal8Bit());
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
    const QByteArray cutList = cutListEnd < 0 ? input : input.left(cutListEnd);
    const QByteArray stream = cutListEnd < 0 ? QByteArray() : input.mid(cutListEnd + 1);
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
        checkOutput(outputPath);
    else
        checkNothingWritten(scratch, outputFolder);
    return 0;
}
