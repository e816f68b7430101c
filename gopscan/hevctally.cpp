/*
 * Lists a picture numbered from 0, since tallyHevcUnit calls this before incrementing.
 */
#include "hevctally.h"

#include "console.h"

void printPictureListing(const HevcTally &tally, uchar first)
{
    printLine(listingLine(tally.pictures, pictureLabel(first)));
}
