/*
 * Counts the frames of one file or open input by the format's rules. The input is read in blocks
 * under a progress line, counted by the start-code examiner alone or, with the structure asked
 * for, by a StructuredScan driving the examiner and a structure examiner on the same pass. A
 * failed scan gives a not-completed count carrying its line; a completed one takes the examiner's
 * and structure's finish results.
 */
#include "countformat.h"

#include "console.h"
#include "openinput.h"
#include "structuredscan.h"
#include "tallylines.h"

#include <QCoreApplication>
#include <QFile>

namespace {

FrameCount failure(const FrameFormat &format, const QByteArray &line)
{
    FrameCount count;
    count.failure = line;
    count.format = format.name;
    return count;
}

FrameCount printFailure(const FrameFormat &format, const char *text, const QString &path)
{
    // The format says whether its failure texts are translated in the QObject context; %1 takes
    // the path, and the line is printed in the local 8-bit encoding.
    const QString form = format.failures.translated ? QCoreApplication::translate("QObject", text)
                                                    : QString::fromLatin1(text);
    const QByteArray line = form.arg(path).toLocal8Bit();
    printLine(line);
    return failure(format, line);
}

} // namespace

FrameCount countFormatFrames(const FrameFormat &format, const QString &path,
                             const CountOptions &options)
{
    QFile input(path);
    if (!openInput(input))
        return printFailure(format, format.failures.open, path);
    return countFormatInput(format, input, path, options);
}

FrameCount countFormatInput(const FrameFormat &format, QIODevice &input, const QString &path,
                            const CountOptions &options)
{
    // The progress total is the input's size in read blocks: 10 for a 10 MiB file read in 1 MiB
    // blocks.
    ProgressLine progress(format.totalText(double(input.size()) / format.scheme.readBlock),
                          !options.noProgress);
    const std::unique_ptr<StartCodeExaminer> examiner = format.startCount(options.listElements);
    ScanEnd end;
    std::unique_ptr<StructureExaminer> structure;
    if (options.structure) {
        structure = format.startStructure();
        structure->tally().logKeyFrames(options.keyFrameLog);
        StructuredScan scan(format, *examiner, *structure);
        end = scanInBlocks(input, format.scheme, progress,
                           [&](SearchBuffer &buffer) { scan.examine(buffer); });
        // Units still held at the end are examined only after a completed scan, not after a failed
        // read.
        if (end == ScanEnd::Completed)
            scan.examineRestAtEnd();
    } else {
        end = scanInBlocks(input, format.scheme, progress, [&](SearchBuffer &buffer) {
            examiner->examineBuffer(buffer, format.searched, format.examinedLength);
        });
    }
    switch (end) {
    case ScanEnd::ReadFailed:
        return printFailure(format, format.failures.read, path);
    case ScanEnd::BufferCapExceeded: // reported by the scan
        // Not printed here, so the line appears once; the count still carries it.
        return failure(format, QByteArray(bufferCapLine));
    case ScanEnd::Completed:
        break;
    }
    FrameCount count;
    count.frames = examiner->finish();
    count.completed = true;
    count.format = format.name;
    if (structure) {
        count.structure = structure->finish();
        if (options.reportStructure)
            printLines(structureReportLines(count.structure));
    }
    return count;
}
