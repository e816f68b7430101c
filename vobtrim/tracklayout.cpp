/*
 * Decides whether a VobSub index is cut track by track: true once entries stand under a second
 * "id:" line, or an entry's .sub position falls below the one before it.
 */
#include "tracklayout.h"

#include "indexfields.h"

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
        if (!line.startsWith(QLatin1String("timestamp")))
            continue;
        // Lines before any "id:" count as a section; the first entry of a second section answers
        // at once.
        if (!entryInSection && ++sectionsWithEntries > 1)
            return true;
        entryInSection = true;
        const qint64 position = hexPositionOf(line);
        if (position < previousPosition)
            return true;
        previousPosition = position;
    }
    return false;
}
