/*
 * Reads a key frame list into times on the cut list's clock and moves kept ranges onto those
 * times. The list's form is chosen by its first line. Times come out sorted with duplicates
 * removed, which snapped relies on for its binary searches. A failing read returns a refusal text
 * and no times are used.
 */
#include "cutlist/keyframes.h"

#include "cutlist/listfile.h"
#include "output/lineexcerpt.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QLatin1String editorHeader("# keyframe format v1");

KeyFrameReading unreadable(const QString &path, int index, const QString &line)
{
    KeyFrameReading reading;
    reading.refusal = QStringLiteral("Key frames %1 have an unreadable line %2: %3")
                          .arg(path, QString::number(index + 1), lineExcerpt(line));
    return reading;
}

bool isFlags(const QString &field)
{
    static const QRegularExpression flags(QStringLiteral("^[KD_]+$"));
    return flags.match(field).hasMatch();
}

// One time a line, perhaps with flags after it.
KeyFrameReading readTimeList(const QString &path, const QStringList &lines)
{
    static const QRegularExpression separators(QStringLiteral("[ \\t,]+"));
    KeyFrameReading reading;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList fields = line.split(separators);
        fields.removeAll(QString());
        ExactTime time;
        if (!readTime(fields.at(0), time))
            return unreadable(path, i, lines.at(i));
        // When the second field is made only of K, D and _ but has no K, the line is dropped, as
        // "12.5 D_" is. "12.5 K" and a second field of other text both keep the time.
        if (fields.size() > 1 && isFlags(fields.at(1)) && !fields.at(1).contains(QLatin1Char('K')))
            continue;
        reading.times.append(time);
    }
    return reading;
}

// "# keyframe format v1", "fps <r>", then frame numbers.
KeyFrameReading readEditorList(const QString &path, const QStringList &lines, const FrameRate &rate)
{
    KeyFrameReading reading;
    FrameRate listRate = rate;
    bool rateSeen = false;
    for (int i = 1; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (!rateSeen) {
            rateSeen = true;
            FrameRate given;
            if (!line.startsWith(QLatin1String("fps ")))
                return unreadable(path, i, lines.at(i));
            const QString value = line.mid(4).trimmed();
            // An fps of 0 reads as unknown and keeps the caller's rate. If neither gives a rate,
            // the list is refused before any frame is read.
            if (value != QLatin1String("0") && !readFrameRate(value, given))
                return unreadable(path, i, lines.at(i));
            if (given.known())
                listRate = given;
            if (!listRate.known()) {
                reading.refusal = QStringLiteral("Key frames %1 count frames: give the frame rate with --fps.").arg(path);
                return reading;
            }
            continue;
        }
        qint64 frame = 0;
        ExactTime time;
        // Each frame becomes its start time: frame 50 at 25/1 fps starts at 2 s.
        if (!readDigits(line, 10, frame) || !frameStart(frame, listRate, time))
            return unreadable(path, i, lines.at(i));
        reading.times.append(time);
    }
    return reading;
}

// The latest key frame at or before the time, or the first at or after it; the time itself
// when there is none on that side.
ExactTime snapped(const ExactTime &time, const QVector<ExactTime> &keyFrames, SnapMode mode)
{
    if (mode == SnapMode::After) {
        // With key frames 0, 4 and 8 s, After moves 5 s to 8 s and leaves 9 s at 9 s. Before uses
        // upper_bound and steps back one, so 5 s goes to 4 s and a time equal to a key frame stays
        // on it.
        const auto after = std::lower_bound(keyFrames.cbegin(), keyFrames.cend(), time);
        return after == keyFrames.cend() ? time : *after;
    }
    const auto after = std::upper_bound(keyFrames.cbegin(), keyFrames.cend(), time);
    return after == keyFrames.cbegin() ? time : *(after - 1);
}

} // namespace

KeyFrameReading readKeyFrames(const QString &path, const FrameRate &rate)
{
    QStringList lines;
    if (!readListFile(path, maxKeyFrameFileSize, lines)) {
        KeyFrameReading reading;
        reading.refusal = QStringLiteral("Couldn't read key frames: ") + path;
        return reading;
    }
    KeyFrameReading reading = lines.value(0).trimmed() == editorHeader ? readEditorList(path, lines, rate)
                                                                        : readTimeList(path, lines);
    if (!reading.refusal.isEmpty())
        return reading;
    // Sorting and then std::unique leave each time once, in ascending order.
    std::sort(reading.times.begin(), reading.times.end());
    reading.times.erase(std::unique(reading.times.begin(), reading.times.end()), reading.times.end());
    if (reading.times.isEmpty())
        reading.refusal = QStringLiteral("Key frames %1 hold no key frame.").arg(path);
    return reading;
}

SnappedRanges snapToKeyFrames(const QVector<KeptRange> &ranges, const QVector<ExactTime> &keyFrames, SnapMode mode)
{
    SnappedRanges result;
    for (int i = 0; i < ranges.size(); ++i) {
        const KeptRange &asked = ranges.at(i);
        KeptRange moved = asked;
        moved.start = snapped(asked.start, keyFrames, mode);
        // Before moves only starts, so a range can only grow. After moves both ends forward, so
        // with key frames 0, 4 and 8 the range 5-7 becomes 8-8 and is dropped as empty.
        if (mode == SnapMode::After && !asked.openEnd)
            moved.end = snapped(asked.end, keyFrames, mode);
        // A range is reported when either end moved, numbered from 1 among the asked ranges, so
        // ranges later dropped still count.
        if (moved.start != asked.start || (!asked.openEnd && moved.end != asked.end))
            result.lines.append(QStringLiteral("Range %1 starts at key frame: %2 (asked %3).")
                                    .arg(QString::number(i + 1), rangeText(moved), rangeText(asked)));
        if (!moved.isEmpty())
            result.ranges.append(moved);
    }
    return result;
}
