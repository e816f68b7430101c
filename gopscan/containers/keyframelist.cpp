/*
 * Turns the counter's key-frame marks and the stream's stamped PES starts into timed entries, and
 * writes them as text lines or as JSON. listKeyFrames pairs each mark's frame number with the PES
 * start at that position and measures times from the smallest PTS of the first GOP. It numbers
 * frames in display order by ranking their PTS, and takes the duration from the sorted PTS.
 * secondsText and microsOf are the number formats these outputs share.
 */
#include "keyframelist.h"

#include <algorithm>

namespace {

const char *kindName(KeyKind kind)
{
    switch (kind) {
    case KeyKind::Idr:
        return "IDR";
    case KeyKind::Cra:
        return "CRA";
    case KeyKind::Bla:
        return "BLA";
    case KeyKind::RecoveryPoint:
        return "recovery";
    case KeyKind::Intra:
    case KeyKind::None:
        break;
    }
    // Plain intra frames, and marks without a kind, print as I.
    return "I";
}

// 90 kHz ticks in microseconds, rounded to the nearest.
qint64 microsOf(qint64 ticks)
{
    const qint64 scaled = ticks * 100;
    // Rounds half away from zero: 3003 ticks give (300300 + 4) / 9 = 33367 µs, and -3003 gives
    // -33367 because negatives are rounded by their magnitude.
    return scaled >= 0 ? (scaled + 4) / 9 : -((-scaled + 4) / 9);
}

} // namespace

QByteArray secondsText(qint64 micros)
{
    const QByteArray sign = micros < 0 ? "-" : "";
    const qint64 magnitude = micros < 0 ? -micros : micros;
    // E.g. 1500 gives 0.001500, and -33367 gives -0.033367.
    return sign + QByteArray::number(magnitude / 1000000) + '.'
           + QByteArray::number(magnitude % 1000000).rightJustified(6, '0');
}

KeyFrameList listKeyFrames(const std::vector<KeyFrameMark> &marks, const std::deque<PesStart> &frames)
{
    KeyFrameList list;
    if (frames.empty())
        return list;
    const qint64 count = qint64(frames.size());
    // The first GOP: the frames before the first key frame where the stream starts without one,
    // else those before the second.
    qint64 firstGopEnd = count;
    // Marks at frames 0 and 12 make frames 0-11 the first GOP, a first mark at frame 3 makes it
    // 0-2, and a single mark at frame 0 leaves every frame in it.
    if (!marks.empty() && marks[0].frame > 0)
        firstGopEnd = std::min(marks[0].frame, count);
    else if (marks.size() > 1)
        firstGopEnd = std::min(marks[1].frame, count);
    qint64 firstShown = frames[0].pts;
    for (qint64 i = 0; i < firstGopEnd; ++i)
        firstShown = std::min(firstShown, frames[size_t(i)].pts);
    std::vector<qint64> shown;
    shown.reserve(frames.size());
    for (const PesStart &frame : frames)
        shown.push_back(frame.pts);
    std::sort(shown.begin(), shown.end());
    for (const KeyFrameMark &mark : marks) {
        if (mark.frame < 0 || mark.frame >= count)
            continue;
        const PesStart &frame = frames[size_t(mark.frame)];
        // The display number is how many PTS are smaller: with PTS 6006, 0 and 3003, the frame at
        // 3003 is 1.
        const qint64 displayed =
            std::lower_bound(shown.begin(), shown.end(), frame.pts) - shown.begin();
        list.entries.push_back({microsOf(frame.pts - firstShown), displayed, frame.packetOffset,
                                mark.kind});
    }
    // Marks arrive in decoding order; entries are sorted into display order, and equal numbers
    // keep their decoding order.
    std::stable_sort(list.entries.begin(), list.entries.end(),
                     [](const KeyFrameEntry &a, const KeyFrameEntry &b) { return a.frame < b.frame; });
    const qint64 last = shown.back();
    // E.g. sorted PTS 0, 3003 and 6006 with firstShown 0 give a step of 3003 and 9009 ticks, or
    // 100100 µs; a single frame has step 0.
    const qint64 step = shown.size() > 1 ? last - shown[shown.size() - 2] : 0;
    list.durationMicros = microsOf(last + step - firstShown);
    return list;
}

QByteArray keyFrameLines(const KeyFrameList &list)
{
    QByteArray lines;
    for (const KeyFrameEntry &entry : list.entries)
        lines += secondsText(entry.micros) + ' ' + QByteArray::number(entry.frame) + ' '
                 + QByteArray::number(entry.offset) + ' ' + kindName(entry.kind) + '\n';
    return lines;
}

QByteArray keyFrameJson(const KeyFrameList &list)
{
    QByteArray array = "[";
    for (const KeyFrameEntry &entry : list.entries) {
        // A size above 1 means an object already follows the opening bracket.
        if (array.size() > 1)
            array += ", ";
        array += "{\"time\": " + secondsText(entry.micros) + ", \"frame\": "
                 + QByteArray::number(entry.frame) + ", \"offset\": "
                 + QByteArray::number(entry.offset) + ", \"kind\": \"" + kindName(entry.kind) + "\"}";
    }
    return array + "]";
}
