#include "h264summary.h"

#include "h264nal.h"
#include "tallylines.h"

QByteArrayList h264SummaryLines(const H264Tally &tally)
{
    QByteArrayList lines;
    if (hasEntries(tally.counted))
        appendTallyBlock(lines, "counted:", tally.counted, summaryLabel);
    // Shown exactly when pictures were counted, even with no parameter set seen.
    if (tally.frameCount > 0)
        appendTallyBlock(lines, "sps/pps:", tally.parameterSets, keyText);
    if (hasEntries(tally.unknown))
        appendTallyBlock(lines, "unknown:", tally.unknown, keyText);
    appendGopSize(lines, tally.maxGopSize);
    return lines;
}
