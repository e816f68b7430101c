#include "h264counter.h"

#include "blockscan.h"
#include "examinestartcodes.h"
#include "h264summary.h"
#include "h264tally.h"
#include "inputfile.h"

#include <QFile>

namespace {

constexpr int readBlock = 2097152;
constexpr qint64 bufferCap = 41943040;
// The start code, the NAL header byte and the byte holding the lead bit.
constexpr int examinedLength = 5;

void examineNalUnits(SearchBuffer &buffer, H264Tally &tally, bool listElements)
{
    const uchar *data = buffer.data();
    examineStartCodes(buffer, anyStartCode, examinedLength, [&](int position) {
        const uchar header = data[position + 3];
        const bool lead = (data[position + 4] & 0x80) != 0;
        return position + tallyNalUnit(tally, header, lead, listElements);
    });
}

} // namespace

FrameCount countH264Frames(const QString &path, bool listElements, bool noProgress)
{
    QFile input(path);
    if (!openInput(input)) {
        printOpenFailure(path);
        return {};
    }
    return countH264Input(input, path, listElements, noProgress);
}

FrameCount countH264Input(QIODevice &input, const QString &path, bool listElements,
                          bool noProgress)
{
    ProgressLine progress(blocksAsStreamText(double(input.size()) / readBlock), !noProgress);
    H264Tally tally;
    const ScanEnd end = scanInBlocks(input, {readBlock, examinedLength, bufferCap}, progress,
                                     [&](SearchBuffer &buffer) {
                                         examineNalUnits(buffer, tally, listElements);
                                     });
    if (end == ScanEnd::ReadFailed)
        printReadFailure(path);
    if (end != ScanEnd::Completed)
        return {};
    printH264Summary(tally);
    return {tally.frameCount - 1, true};
}
