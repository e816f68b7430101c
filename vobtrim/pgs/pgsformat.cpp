#include "pgs/pgsformat.h"

#include "cutlist/cutplan.h"
#include "pgs/displaysets.h"
#include "pgs/pgscut.h"
#include "pgs/pgswriter.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

// A cut-list millisecond is exactly 90 ticks of the 90 kHz clock.
constexpr qint64 ticksPerMs = 90;

// The most a cut may write: what it carries is bounded by what the input holds.
qint64 maxOutputSize(qint64 inputSize)
{
    return 2 * inputSize + (qint64(1) << 20);
}

} // namespace

PreparedCut preparePgsCut(const QString &inputPath, const QStringList &cutList)
{
    PreparedCut prepared;
    QFile input(inputPath);
    // An empty file holds no stream at all, as a failed read would leave it.
    if (!input.open(QIODevice::ReadOnly) || input.size() == 0) {
        prepared.problem.kind = InputProblem::Unreadable;
        return prepared;
    }
    const qint64 inputSize = input.size();
    const QDateTime modified = QFileInfo(input).lastModified();
    pgs::StreamProblem problem;
    const pgs::PgsStream stream = pgs::readPgsStream(input, problem);
    if (problem.readFailed) {
        prepared.problem.kind = InputProblem::Unreadable;
        return prepared;
    }
    const pgs::PgsCut cut = pgs::cutDisplaySets(stream, CutPlan(cutList, ticksPerMs));
    if (problem.offset < 0)
        problem = cut.problem;
    if (problem.offset >= 0) {
        prepared.problem.kind = InputProblem::UnreadableSegment;
        prepared.problem.where = problem.offset;
        prepared.problem.text = problem.what;
        return prepared;
    }
    if (cut.pastMaxTime) {
        prepared.problem.kind = InputProblem::PastPgsTime;
        return prepared;
    }
    if (pgs::pgsCutSize(stream, cut, maxOutputSize(inputSize)) > maxOutputSize(inputSize)) {
        prepared.problem.kind = InputProblem::PgsOutputTooLarge;
        return prepared;
    }
    prepared.kept = cut.kept;
    prepared.total = cut.total;
    const std::shared_ptr<bool> inputFailed = prepared.inputFailed;
    prepared.write = [inputPath, inputSize, modified, stream, cut, inputFailed](QFile &output) {
        QFile input(inputPath);
        // Unbuffered: the writer reads straight into its own output buffer. The file is read
        // again only as it was when its headers were read.
        *inputFailed = !input.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || input.size() != inputSize
                       || QFileInfo(input).lastModified() != modified;
        if (*inputFailed)
            return false;
        const pgs::WriteResult result = pgs::writePgsCut(input, stream, cut, output);
        *inputFailed = result == pgs::WriteResult::ReadFailed;
        return result == pgs::WriteResult::Written;
    };
    return prepared;
}
