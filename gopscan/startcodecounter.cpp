#include "startcodecounter.h"

#include "blockscan.h"
#include "console.h"
#include "examinestartcodes.h"
#include "inputfile.h"

#include <QFile>
#include <QObject>

namespace {

constexpr int readBlock = 1048576;
constexpr int startCodeLength = 4;

// The last byte of the frame start code of `pattern`, or 0 for an unknown pattern.
uchar startCodeSuffix(int pattern)
{
    switch (pattern) {
    case 1:
        return 0x0D; // VC-1 frame start code
    case 2:
        return 0xB6; // MPEG-4 Part 2 vop_start_code
    default:
        return 0;
    }
}

void countStartCodes(SearchBuffer &buffer, uchar suffix, qint64 &count)
{
    examineStartCodes(buffer, startCodeWith(suffix), startCodeLength, [&](int position) {
        ++count;
        return position + startCodeLength;
    });
}

} // namespace

FrameCount countStartCodeFrames(const QString &path, int pattern, bool noProgress)
{
    QFile input(path);
    if (!openInput(input)) {
        printLine(QObject::tr("Couldn't open for frame parsing: ") + path);
        return {};
    }
    return countStartCodeInput(input, path, pattern, noProgress);
}

FrameCount countStartCodeInput(QIODevice &input, const QString &path, int pattern,
                               bool noProgress)
{
    const uchar suffix = startCodeSuffix(pattern);
    if (suffix == 0) {
        printLine(QObject::tr("Unknown pattern: %1").arg(pattern, 0, 10, QLatin1Char(' ')));
        return {};
    }
    ProgressLine progress(blocksAsQtText(double(input.size()) / readBlock), !noProgress);
    qint64 count = 0;
    const ScanEnd end = scanInBlocks(input, {readBlock, startCodeLength}, progress,
                                     [&](SearchBuffer &buffer) {
                                         countStartCodes(buffer, suffix, count);
                                     });
    if (end != ScanEnd::Completed) {
        printLine(QObject::tr("Couldn't read for frame parsing: ") + path);
        return {};
    }
    return {count, true};
}
