#include "mpeg2counter.h"

#include "blockscan.h"
#include "examinestartcodes.h"
#include "inputfile.h"

#include <QFile>

namespace {

constexpr int readBlock = 1048576;
constexpr qint64 bufferCap = 20971520;
constexpr int smallestSearched = 6;
constexpr uchar extensionStartCode = 0xB5;
constexpr int startCodeLength = 4;
// The start code and the three bytes up to the one holding picture_structure.
constexpr int examinedLength = startCodeLength + 3;

void examineExtensions(SearchBuffer &buffer, double &frameCount)
{
    // Each extension is examined once its picture_structure byte has been read.
    const StartCodePattern pattern = startCodeWith(extensionStartCode);
    examineStartCodes(buffer, pattern, examinedLength, [&](int position) {
        countPictureCodingExtension(position, startCodeLength, position + startCodeLength + 2,
                                    buffer.bytes(), frameCount);
        return position + startCodeLength;
    });
}

} // namespace

void countPictureCodingExtension(int position, int startCodeLength, int structureIndex,
                                 const QByteArray &buffer, double &frameCount)
{
    // The top bit of the extension identifier: set for the picture coding extension (8) and
    // the identifiers above it, clear for sequence and display extensions.
    if ((uchar(buffer.at(position + startCodeLength)) & 0x80) == 0)
        return;
    switch (buffer.at(structureIndex) & 0x03) {
    case 3:
        frameCount += 1.0;
        break;
    case 1:
    case 2:
        frameCount += 0.5;
        break;
    default:
        break;
    }
}

FrameCount countMpeg2Frames(const QString &path, bool noProgress)
{
    QFile input(path);
    if (!openInput(input)) {
        printOpenFailure(path);
        return {};
    }
    return countMpeg2Input(input, path, noProgress);
}

FrameCount countMpeg2Input(QIODevice &input, const QString &path, bool noProgress)
{
    ProgressLine progress(blocksAsStreamText(double(input.size()) / readBlock), !noProgress);
    double frameCount = 0.0;
    const ScanEnd end = scanInBlocks(input, {readBlock, smallestSearched, bufferCap}, progress,
                                     [&](SearchBuffer &buffer) {
                                         examineExtensions(buffer, frameCount);
                                     });
    if (end == ScanEnd::ReadFailed)
        printReadFailure(path);
    if (end != ScanEnd::Completed)
        return {};
    // A lone field picture's half is dropped.
    return {qint64(frameCount), true};
}
