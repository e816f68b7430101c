// The key frames of the cut video, read from a list on the cut list's clock, and the kept
// ranges moved to them as the video's cutter moved its cuts.
#pragma once

#include "cutlist/keptranges.h"

#include <QString>
#include <QStringList>
#include <QVector>

enum class SnapMode {
    Before, // a start moves back to the latest key frame at or before it; ends stay
    After,  // starts and ends move forward to the first key frame at or after them
};

struct KeyFrameReading
{
    QString refusal;          // the line that refuses the list, or empty
    QVector<ExactTime> times; // ascending, each once
};

// Reads a key frame list: one time a line (seconds or a clock; "#" lines skipped; of more
// fields, blank, tab or comma separated, a second one made only of K, D and _ says by a K
// whether the line is a key frame, others are ignored), or a subtitle editor's
// "# keyframe format v1" list of frame numbers at its "fps" line's rate (else `rate`).
KeyFrameReading readKeyFrames(const QString &path, const FrameRate &rate);

struct SnappedRanges
{
    QVector<KeptRange> ranges; // the moved ranges, the empty ones dropped
    QStringList lines;         // "Range <i> starts at key frame: ..." for each range that moved
};

// Moves the ranges to the key frames (ascending); a time with no key frame on its side stays.
SnappedRanges snapToKeyFrames(const QVector<KeptRange> &ranges, const QVector<ExactTime> &keyFrames, SnapMode mode);
