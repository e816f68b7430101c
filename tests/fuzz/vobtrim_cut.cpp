// Fuzz target: one whole Vobtrim cut through the Cutter, as main runs it.
// An input is framed as: the cut list up to the first line end, then the index text up to
// the first "\n--sub--\n", then the .sub bytes (no marker: an empty .sub). A cut list that
// main would refuse is skipped. A cut that succeeds must leave an index whose entry
// positions are hexadecimal, ascend in line order (or point back at a copy an earlier
// entry shares) and point inside the cut .sub, and a cut .sub no larger than the .sub;
// a cut that fails must leave no file behind.
#include "commandline.h"
#include "output/cutfilename.h"
#include "cutter.h"
#include "fuzzsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QVector>

#include <cctype>
#include <cstddef>
#include <cstdint>

namespace {

struct FramedCut
{
    QByteArray cutList;
    QByteArray index;
    QByteArray sub;
};

FramedCut framedCutOf(const QByteArray &input)
{
    FramedCut cut;
    const int cutListEnd = input.indexOf('\n');
    if (cutListEnd < 0) {
        cut.cutList = input;
        return cut;
    }
    cut.cutList = input.left(cutListEnd);
    const QByteArray subMarker("\n--sub--\n");
    const int subMarkerAt = input.indexOf(subMarker, cutListEnd + 1);
    if (subMarkerAt < 0) {
        cut.index = input.mid(cutListEnd + 1);
        return cut;
    }
    cut.index = input.mid(cutListEnd + 1, subMarkerAt - cutListEnd - 1);
    cut.sub = input.mid(subMarkerAt + subMarker.size());
    return cut;
}

// 1 to 16 hexadecimal digits, else -1.
qint64 hexValueOf(const QByteArray &text)
{
    if (text.isEmpty() || text.size() > 16)
        return -1;
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return -1;
    }
    return text.toLongLong(nullptr, 16);
}

void checkOutputIndex(const QByteArray &index, qint64 cutSubSize)
{
    qint64 previous = 0;
    QVector<qint64> seen;
    for (const QByteArray &line : index.split('\n')) {
        if (!line.startsWith("timestamp:"))
            continue;
        const qint64 position = hexValueOf(line.mid(line.lastIndexOf(':') + 1).trimmed());
        if (position < 0)
            reportFinding("output entry without a hexadecimal position", line);
        // Entries that share a subtitle point back at its one copy.
        if (position < previous && !seen.contains(position))
            reportFinding("output entry positions descend at", line);
        seen.append(position);
        // An entry 0 bytes long may stand at the very end, as it did in the input.
        if (position > cutSubSize)
            reportFinding("output entry past the end of the cut .sub",
                          QByteArray::number(cutSubSize) + " bytes, " + line);
        previous = position;
    }
}

// A refusal comes before anything is written, and nothing the input holds makes a write fail.
void checkNothingWritten(const QDir &scratch, const QString &outputFolder)
{
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList left = scratch.entryList(everything, QDir::Name) + QDir(outputFolder).entryList(everything);
    const QStringList inputs{QStringLiteral("in.idx"), QStringLiteral("in.sub"), QStringLiteral("out")};
    if (left != inputs)
        reportFinding("a cut that failed left files behind", left.join(QLatin1Char(' ')).toLocal8Bit());
}

QByteArray wholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        reportFinding("a cut that succeeded left no readable output", path.toLocal8Bit());
    return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const FramedCut framed = framedCutOf(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    const QDir scratch(scratchFolder());
    const QString indexPath = scratch.filePath(QStringLiteral("in.idx"));
    const QString outputFolder = scratch.filePath(QStringLiteral("out"));
    if (!writeWholeFile(indexPath, framed.index) || !writeWholeFile(scratch.filePath(QStringLiteral("in.sub")), framed.sub)
        || !scratch.mkpath(outputFolder))
        reportFinding("can't write the input files in", scratch.path().toLocal8Bit());

    // A command-line word ends at a NUL byte.
    RunArguments arguments;
    const QStringList words{indexPath, QString::fromUtf8(framed.cutList.constData()), outputFolder};
    if (!argumentProblem(words, arguments).isEmpty())
        return 0;
    // Outputs of an earlier input must not pass for this one's.
    const QString outputIndexPath = Cutter::outputIndexPath(arguments.indexPath, arguments.outputFolder);
    const QString cutSubPath = cutFileName(arguments.subPath);
    QFile::remove(outputIndexPath);
    QFile::remove(cutSubPath);

    Cutter cutter;
    if (cutter.run(arguments.indexPath, arguments.subPath, arguments.cutList, arguments.outputFolder)) {
        checkOutputIndex(wholeFile(outputIndexPath), QFileInfo(cutSubPath).size());
        if (QFileInfo(cutSubPath).size() > framed.sub.size())
            reportFinding("a cut .sub larger than the .sub", QByteArray::number(QFileInfo(cutSubPath).size()));
    } else {
        checkNothingWritten(scratch, outputFolder);
    }
    return 0;
}
