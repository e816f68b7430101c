#include "text/srt.h"

#include "text/textlines.h"
#include "decimaldigits.h"

TextTrack readSrt(const QByteArray &text)
{
    TextTrack track = emptyTrackFor(text);
    int offset = 0;
    int lineNumber = 1;
    while (offset < text.size()) {
        const TextLine first = lineAt(text, offset);
        if (isBlankLine(text, first)) {
            offset = first.next;
            ++lineNumber;
            continue;
        }
        TextCue cue;
        cue.unitBegin = first.begin;
        const int firstNumber = lineNumber;
        // The timing line comes first, or after the cue's number.
        TextLine timing = first;
        if (!holdsArrow(text, first.begin, first.end) && first.hasLineEnd()) {
            timing = lineAt(text, first.next);
            ++lineNumber;
        }
        if (!readCueTiming(text, timing.begin, timing.end, srtClock, cue)) {
            track.problem = unreadableCue(text, firstNumber, first.begin, first.end);
            return track;
        }
        cue.timingBegin = timing.begin;
        cue.blockEnd = timing.next;
        offset = timing.next;
        ++lineNumber;
        while (offset < text.size()) {
            const TextLine line = lineAt(text, offset);
            if (isBlankLine(text, line))
                break;
            // A cue without the blank line before it: readers start a new cue there, so
            // cutting it as text of this one would leave it at its old time.
            // A timing line holds an arrow: the cheap test first, as most lines are text.
            TextCue next;
            if (holdsArrow(text, line.begin, line.end) && readCueTiming(text, line.begin, line.end, srtClock, next)) {
                track.problem = unreadableCue(text, firstNumber, first.begin, first.end);
                return track;
            }
            cue.blockEnd = offset = line.next;
            ++lineNumber;
        }
        track.cues.append(cue);
    }
    return track;
}

void writeSrt(const QByteArray &text, const TextTrack &track, const QVector<PlacedCue> &placed, TextSink &sink)
{
    QByteArray &out = sink.out;
    int number = 0;
    for (const PlacedCue &kept : placed) {
        const TextCue &cue = track.cues.at(kept.cue);
        const TextLine timing = lineAt(text, cue.timingBegin);
        const QByteArray lineEnd = lineEndOf(text, timing);
        appendDigits(out, ++number, 1);
        out.append(lineEnd);
        const TimeField *fields[] = {&cue.start, &cue.end};
        const qint64 times[] = {kept.start, kept.end};
        appendWithTimes(out, text, cue.timingBegin, cue.blockEnd, fields, times, 2, srtClock);
        if (!out.endsWith('\n'))
            out.append(lineEnd);
        out.append(lineEnd);
        sink.lineEnded();
    }
}

PreparedCut prepareSrtCut(const QString &inputPath, const QStringList &cutList)
{
    return prepareTextCut(inputPath, cutList, srtSyntax);
}
