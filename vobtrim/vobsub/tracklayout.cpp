/*
 * Walks the entries in line order, noting the last "id:" line before each, and answers true as
 * soon as a second section holds entries or a position drops below the one before.
 */
#include "vobsub/tracklayout.h"

#include "vobsub/indexrecords.h"

bool isCutTrackByTrack(const IndexRecords &records)
{
    int sectionsWithEntries = 0;
    int lastSectionLine = -1; // the last "id:" line before the entry
    // -2 never equals lastSectionLine, so the first entry always counts as one section, even with
    // no "id:" line above it.
    int sectionOfLastEntry = -2;
    qint64 previousPosition = 0;
    int line = 0;
    for (const EntryRecord &record : records.entries) {
        for (; line < record.line; ++line) {
            if (records.lineView(line).startsWith(QLatin1String("id:")))
                lastSectionLine = line;
        }
        if (lastSectionLine != sectionOfLastEntry) {
            if (++sectionsWithEntries > 1)
                return true;
            sectionOfLastEntry = lastSectionLine;
        }
        if (record.entry.position < previousPosition)
            return true;
        previousPosition = record.entry.position;
    }
    return false;
}
