#include "countformat.h"

#include "console.h"
#include "inputfile.h"

#include <QCoreApplication>
#include <QFile>

namespace {

void printFailure(const char *text, bool translated, const QString &path)
{
    const QString form = translated ? QCoreApplication::translate("QObject", text)
                                    : QString::fromLatin1(text);
    printLine(form.arg(path));
}

} // namespace

FrameCount countFormatFrames(const FrameFormat &format, const QString &path,
                             const CountOptions &options)
{
    QFile input(path);
    if (!openInput(input)) {
        printFailure(format.failures.open, format.failures.translated, path);
        return {};
    }
    return countFormatInput(format, input, path, options);
}

FrameCount countFormatInput(const FrameFormat &format, QIODevice &input, const QString &path,
                            const CountOptions &options)
{
    ProgressLine progress(format.totalText(double(input.size()) / format.scheme.readBlock),
                          !options.noProgress);
    const std::unique_ptr<StartCodeExaminer> examiner = format.startCount(options.listElements);
    const ScanEnd end = scanInBlocks(input, format.scheme, progress, [&](SearchBuffer &buffer) {
        examiner->examineBuffer(buffer, format.searched, format.examinedLength);
    });
    switch (end) {
    case ScanEnd::ReadFailed:
        printFailure(format.failures.read, format.failures.translated, path);
        return {};
    case ScanEnd::BufferCapExceeded: // reported by the scan
        return {};
    case ScanEnd::Completed:
        break;
    }
    return {examiner->finish(), true};
}
