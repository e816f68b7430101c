#include "h264summary.h"

#include "console.h"
#include "h264nal.h"

namespace {

bool hasEntries(const std::array<qint64, 256> &counts)
{
    for (qint64 count : counts) {
        if (count > 0)
            return true;
    }
    return false;
}

QByteArray timesText(qint64 count)
{
    return ' ' + QByteArray::number(count) + " times.";
}

// One line per seen header byte; the counted block puts the picture kind before the key.
void appendEntries(QByteArrayList &lines, const std::array<qint64, 256> &counts, bool withKind)
{
    for (int header = 0; header < 256; ++header) {
        const qint64 count = counts[size_t(header)];
        if (count == 0)
            continue;
        const uchar byte = uchar(header);
        lines << (withKind ? summaryPrefix(byte) + keyText(byte) + ')' : keyText(byte))
                        + timesText(count);
    }
}

void appendBlock(QByteArrayList &lines, const char *heading, const std::array<qint64, 256> &counts,
                 bool withKind = false)
{
    lines << QByteArray() << QByteArray(heading);
    appendEntries(lines, counts, withKind);
}

} // namespace

QByteArrayList h264SummaryLines(const H264Tally &tally)
{
    QByteArrayList lines;
    if (hasEntries(tally.counted))
        appendBlock(lines, "counted:", tally.counted, true);
    // Shown exactly when pictures were counted, even with no parameter set seen.
    if (tally.frameCount > 0)
        appendBlock(lines, "sps/pps:", tally.parameterSets);
    if (hasEntries(tally.unknown))
        appendBlock(lines, "unknown:", tally.unknown);
    lines << QByteArray() << "max gop size: " + QByteArray::number(tally.maxGopSize)
          << QByteArray();
    return lines;
}

void printH264Summary(const H264Tally &tally)
{
    for (const QByteArray &line : h264SummaryLines(tally))
        printLine(line);
}
