/*
 * Prints a counted H.264 picture's listing line, numbering pictures from 0.
 */
#include "h264tally.h"

#include "console.h"

void printPictureListing(const H264Tally &tally, uchar header)
{
    printLine(listingLine(tally.frameCount - 1, listingLabel(header)));
}
