/*
 * Builds the H.265 summary: the picture and parameter-set blocks appear only when a picture was
 * counted, then the largest GOP, the unfinished last one included.
 */
#include "hevcsummary.h"

#include "hevcnal.h"

QByteArrayList hevcSummaryLines(const HevcTally &tally)
{
    QByteArrayList lines;
    if (tally.pictures > 0) {
        appendTallyBlock(lines, "counted:", tally.counted, pictureLabel);
        appendTallyBlock(lines, "parameter sets:", tally.parameterSets, parameterSetLabel);
    }
    appendGopSize(lines, maxGopSize(tally));
    return lines;
}
