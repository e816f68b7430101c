#include "h264counter.h"

#include "blockscan.h"
#include "console.h"
#include "h264summary.h"
#include "h264tally.h"
#include "inputfile.h"
#include "startcodesearch.h"

#include <QFile>

#include <algorithm>

namespace {

constexpr int readBlock = 2097152;
constexpr qint64 bufferCap = 41943040;
// The start code, the NAL header byte and the byte holding the lead bit.
constexpr int examinedLength = 5;

// Examines each start code whose header byte and following byte are in the buffer.
void examineStartCodes(SearchBuffer &buffer, H264Tally &tally, bool listElements)
{
    const uchar *data = buffer.data();
    const int end = buffer.end();
    int from = buffer.searchFrom();
    for (;;) {
        const int position = findStartCode(data, from, end);
        if (position < 0) {
            // A start code split by the block boundary can only begin in the last two bytes.
            buffer.resumeSearchAt(std::max(from, end - 2));
            return;
        }
        if (position + examinedLength > end) {
            buffer.resumeSearchAt(position);
            return;
        }
        const uchar header = data[position + 3];
        const bool lead = (data[position + 4] & 0x80) != 0;
        from = position + tallyNalUnit(tally, header, lead, listElements);
        buffer.consumeTo(from);
    }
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
                                         examineStartCodes(buffer, tally, listElements);
                                     });
    if (end == ScanEnd::ReadFailed)
        printReadFailure(path);
    if (end != ScanEnd::Completed)
        return {};
    printH264Summary(tally);
    return {tally.frameCount - 1, true};
}
