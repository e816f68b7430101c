#include "vobsub/tracklayout.h"

#include "vobsub/indexentry.h"

bool isCutTrackByTrack(const QStringList &lines)
{
    int sectionsWithEntries = 0;
    bool entryInSection = false;
    qint64 previousPosition = 0;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("id:"))) {
            entryInSection = false;
            continue;
        }
        const IndexEntry entry = readIndexEntry(line);
        if (!entry.isEntry)
            continue;
        if (!entryInSection && ++sectionsWithEntries > 1)
            return true;
        entryInSection = true;
        if (entry.position < previousPosition)
            return true;
        previousPosition = entry.position;
    }
    return false;
}
