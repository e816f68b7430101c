#include "text/cueending.h"

#include "text/textlines.h"

namespace {

// Line ends at the end of text, counted back to at most two.
int lineEndsAtEnd(const QByteArray &text)
{
    int count = 0;
    for (int at = text.size(); count < 2 && at > 0;) {
        const int length = lineEndBefore(text, at);
        if (length == 0)
            break;
        at -= length;
        ++count;
    }
    return count;
}

// Line ends in text[from, to), counted to at most two.
int lineEndsWithin(const QByteArray &text, int from, int to)
{
    int count = 0;
    for (int at = from; count < 2 && at < to;) {
        const TextLine line = lineAt(text, at);
        if (!line.hasLineEnd() || line.next > to)
            break;
        at = line.next;
        ++count;
    }
    return count;
}

// True when the output's next cue after placed[k] followed it in the input.
bool followsInOrder(const QVector<PlacedCue> &placed, int k)
{
    return k + 1 < placed.size() && placed.at(k + 1).cue == placed.at(k).cue + 1;
}

} // namespace

int contentEndOf(const QByteArray &text, const TextCue &cue)
{
    return cue.blockEnd - lineEndBefore(text, cue.blockEnd);
}

int copyEndOf(const QByteArray &text, const TextTrack &track, const QVector<PlacedCue> &placed, int k)
{
    const int index = placed.at(k).cue;
    return followsInOrder(placed, k) ? track.cues.at(index + 1).unitBegin : contentEndOf(text, track.cues.at(index));
}

void appendCueEnding(QByteArray &out, const QByteArray &text, const TextTrack &track,
                     const QVector<PlacedCue> &placed, int k)
{
    if (followsInOrder(placed, k))
        return;
    const int index = placed.at(k).cue;
    if (k + 1 == placed.size()) {
        const int lastEnd = contentEndOf(text, track.cues.last());
        out.append(text.constData() + lastEnd, track.tailBegin - lastEnd);
        return;
    }
    const TextCue &cue = track.cues.at(index);
    const int from = contentEndOf(text, cue);
    const int to = index + 1 < track.cues.size() ? track.cues.at(index + 1).unitBegin : track.tailBegin;
    out.append(text.constData() + from, to - from);
    // The line end that ends what was appended: another kind after it could join it (CR, LF).
    const int lastLength = lineEndBefore(text, to);
    const QByteArray lineEnd = to > from && lastLength > 0 ? text.mid(to - lastLength, lastLength)
                                                            : lineEndOf(text, lineAt(text, cue.timingBegin));
    for (int count = lineEndsWithin(text, from, to); count < 2; ++count)
        out.append(lineEnd);
}

void completeBlankLine(QByteArray &out, const QByteArray &text)
{
    if (out.isEmpty())
        return;
    const int lastLength = lineEndBefore(out, out.size());
    const QByteArray lineEnd = lastLength > 0 ? out.right(lastLength) : lineEndOf(text, lineAt(text, 0));
    for (int count = lineEndsAtEnd(out); count < 2; ++count)
        out.append(lineEnd);
}
