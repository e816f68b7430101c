#include "pgs/pgsformat.h"

#include "cutlist/cutplan.h"
#include "pgs/displaysets.h"
#include "pgs/pgscut.h"
#include "pgs/pgswriter.h"

#include <QFile>

namespace {

// A cut-list millisecond is exactly 90 ticks of the 90 kHz clock.
constexpr qint64 ticksPerMs = 90;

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
    pgs::StreamProblem problem;
    const QVector<pgs::DisplaySet> sets = pgs::readDisplaySets(input, problem);
    if (problem.readFailed) {
        prepared.problem.kind = InputProblem::Unreadable;
        return prepared;
    }
    if (problem.offset >= 0) {
        prepared.problem.kind = InputProblem::UnreadableSegment;
        prepared.problem.where = problem.offset;
        prepared.problem.text = problem.what;
        return prepared;
    }
    const pgs::PgsCut cut = pgs::cutDisplaySets(sets, CutPlan(cutList, ticksPerMs));
    if (cut.pastMaxTime) {
        prepared.problem.kind = InputProblem::PastPgsTime;
        return prepared;
    }
    prepared.kept = cut.kept;
    prepared.total = cut.total;
    prepared.write = [inputPath, sets, cut](QFile &output) {
        QFile input(inputPath);
        // Unbuffered: the writer reads straight into its own output buffer.
        return input.open(QIODevice::ReadOnly | QIODevice::Unbuffered) && pgs::writePgsCut(input, sets, cut, output);
    };
    return prepared;
}
