/*
 * Picks how a path is counted and counts it. A container format found by path goes to
 * countContainerFrames, a raw stream format is announced and scanned here, and any other path
 * gives an unsupported-input line. countInput drives a BlockScan, feeding each buffer to the
 * format's counter or, with the structure asked for, to a StructuredScan over counter and
 * structure reader. The scan's end decides between a failure count and a completed one, and each
 * failure is printed once and carried in the count.
 */
#include "countframes.h"

#include "containers/countcontainer.h"
#include "formats/structuredscan.h"
#include "report/progressline.h"
#include "scan/blockscan.h"

#include "consolelines.h"

#include <QCoreApplication>
#include <QFile>

namespace {

FrameCount failure(const FormatRow &format, const QByteArray &line)
{
    FrameCount count;
    count.failure = line;
    count.format = format.name;
    return count;
}

FrameCount printFailure(const FormatRow &format, const char *text, const QString &path)
{
    // The format says whether its failure texts are translated in the QObject context; %1 takes
    // the path, printed in the local 8-bit encoding.
    const QString form = format.failures.translated ? QCoreApplication::translate("QObject", text)
                                                    : QString::fromLatin1(text);
    const QByteArray line = form.arg(path).toLocal8Bit();
    printLine(line);
    return failure(format, line);
}

} // namespace

FrameCount countFrames(const QString &path, const CountOptions &options)
{
    // Containers are tried first, so a path that both tables match is counted as a container.
    if (const ContainerFormat *container = containerOfPath(path))
        return countContainerFrames(*container, path, options);
    const FormatRow *row = formatOfPath(path);
    if (!row) {
        FrameCount count;
        count.failure = (QStringLiteral("Unsupported input: ") + path).toLocal8Bit();
        printLine(count.failure);
        return count;
    }
    printLine(QLatin1String(row->announcement) + path);
    FrameCount count = countFile(*row, path, options);
    // Raw streams give no times yet.
    if (options.keyFrames && count.completed) {
        // Only a completed count gets the note, and it is marked untimed so callers know its key
        // frames carry no times.
        count.keyFramesUntimed = true;
        printLine(QByteArrayLiteral(
            "Key-frame times need a frame rate: this stream states none; give fps=RATE."));
    }
    return count;
}

FrameCount countFile(const FormatRow &format, const QString &path, const CountOptions &options)
{
    QFile input(path);
    // One pass from front to back in large blocks of the scan's own: no further buffering.
    if (!input.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return printFailure(format, format.failures.open, path);
    return countInput(format, input, path, options);
}

FrameCount countInput(const FormatRow &format, QIODevice &input, const QString &path,
                      const CountOptions &options)
{
    // The progress total is the input's size in read blocks: 10 for a 10 MiB file read in 1 MiB
    // blocks.
    ProgressLine progress(format.totalText(double(input.size()) / format.scheme.readBlock),
                          !options.noProgress);
    const std::unique_ptr<FrameCounter> counter = format.startCount(options.listElements);
    BlockScan scan(input, format.scheme, progress);
    std::unique_ptr<StructureReader> structure;
    if (options.structure) {
        structure = format.startStructure();
        structure->tally().logKeyFrames(options.keyFrameLog);
        StructuredScan walk(format.searched, format.examinedLength, *counter, *structure);
        // The loop ends when next() returns false; end() then tells a completed scan from a failed
        // read or an exceeded buffer cap.
        while (scan.next())
            walk.walkUnits(scan.buffer());
        // Units still held are read only after a completed scan.
        if (scan.end() == ScanEnd::Completed)
            walk.readWaitingAtEnd();
    } else {
        while (scan.next())
            counter->countUnits(scan.buffer(), format.searched, format.examinedLength);
    }
    switch (scan.end()) {
    case ScanEnd::ReadFailed:
        return printFailure(format, format.failures.read, path);
    case ScanEnd::BufferCapExceeded: // reported by the scan
        // Not printed here, so the line appears once; the count still carries it.
        return failure(format, QByteArray(bufferCapLine));
    case ScanEnd::Completed:
        break;
    }
    FrameCount count;
    // finish() is reached only after every buffer was counted and the scan completed.
    count.frames = counter->finish();
    count.completed = true;
    count.format = format.name;
    if (structure) {
        count.structure = structure->finish();
        if (options.reportStructure)
            printLines(structureReportLines(count.structure));
    }
    return count;
}
