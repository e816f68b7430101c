#include "text/webvtt.h"

#include "text/textlines.h"

#include <QVarLengthArray>

#include <cstring>

namespace {

const char fileSignature[] = "WEBVTT";
const char *const blockKeywords[] = {"NOTE", "STYLE", "REGION"};
const char timestampOpen = '<';
const char timestampClose = '>';

bool isKeywordBlock(const QByteArray &text, const TextLine &line)
{
    for (const char *keyword : blockKeywords) {
        if (lineStartsWithWord(text, line, keyword))
            return true;
    }
    return false;
}

// The next non-blank line at or after offset; offset becomes text.size() when none is left.
bool skipBlankLines(const QByteArray &text, int &offset, int &lineNumber, TextLine &line)
{
    while (offset < text.size()) {
        line = lineAt(text, offset);
        if (!isBlankLine(text, line))
            return true;
        offset = line.next;
        ++lineNumber;
    }
    return false;
}

// Moves offset past the block's remaining lines (up to a blank line); the end of its last
// line. arrowLine (when given) becomes the number of its first line holding "-->", or 0.
int blockEndFrom(const QByteArray &text, int &offset, int &lineNumber, int *arrowLine = nullptr)
{
    int end = offset;
    while (offset < text.size()) {
        const TextLine line = lineAt(text, offset);
        if (isBlankLine(text, line))
            break;
        if (arrowLine && *arrowLine == 0 && holdsArrow(text, line.begin, line.end))
            *arrowLine = lineNumber;
        end = offset = line.next;
        ++lineNumber;
    }
    return end;
}

// Timestamps "<[hh:]mm:ss.ttt>" in text[from, to).
void readInlineTimes(const QByteArray &text, int from, int to, QVector<TimeField> &times)
{
    const char *data = text.constData();
    int at = from;
    while (at < to) {
        const void *found = std::memchr(data + at, timestampOpen, size_t(to - at));
        if (!found)
            return;
        at = int(static_cast<const char *>(found) - data) + 1;
        TimeField field;
        if (readClockTime(text, at, to, webVttClock, field) && at + field.length < to
            && data[at + field.length] == timestampClose) {
            times.append(field);
            at += field.length;
        }
    }
}

} // namespace

TextTrack readWebVtt(const QByteArray &text)
{
    TextTrack track = emptyTrackFor(text);
    int offset = 0;
    int lineNumber = 1;
    const TextLine signature = lineAt(text, 0);
    if (text.isEmpty() || !lineStartsWithWord(text, signature, fileSignature)) {
        track.problem = unreadableCue(text, 1, 0, text.isEmpty() ? 0 : signature.end);
        return track;
    }
    // A timing line in the header or in a NOTE, STYLE or REGION block would stay unmoved:
    // such a file is refused rather than cut with a cue left at its old time.
    int arrowLine = 0;
    blockEndFrom(text, offset, lineNumber, &arrowLine); // the header
    if (arrowLine > 0) {
        track.problem = unreadableCue(text, 1, 0, signature.end);
        return track;
    }
    int pendingBegin = -1; // blocks after a cue, waiting for the next cue
    TextLine first;
    while (skipBlankLines(text, offset, lineNumber, first)) {
        const int firstNumber = lineNumber;
        if (isKeywordBlock(text, first)) {
            if (!track.cues.isEmpty() && pendingBegin < 0)
                pendingBegin = first.begin;
            blockEndFrom(text, offset, lineNumber, &arrowLine);
            if (arrowLine > 0) {
                track.problem = unreadableCue(text, firstNumber, first.begin, first.end);
                return track;
            }
            continue;
        }
        TextCue cue;
        cue.unitBegin = pendingBegin >= 0 ? pendingBegin : first.begin;
        TextLine timing = first;
        if (!holdsArrow(text, first.begin, first.end) && first.hasLineEnd()) {
            timing = lineAt(text, first.next);
            ++lineNumber;
        }
        if (!readCueTiming(text, timing.begin, timing.end, webVttClock, cue)) {
            track.problem = unreadableCue(text, firstNumber, first.begin, first.end);
            return track;
        }
        cue.timingBegin = timing.begin;
        offset = timing.next;
        ++lineNumber;
        // Cue text holds no "-->": readers start a new cue at such a line.
        arrowLine = 0;
        cue.blockEnd = std::max(timing.next, blockEndFrom(text, offset, lineNumber, &arrowLine));
        if (arrowLine > 0) {
            track.problem = unreadableCue(text, firstNumber, first.begin, first.end);
            return track;
        }
        cue.firstInline = track.inlineTimes.size();
        readInlineTimes(text, timing.next, cue.blockEnd, track.inlineTimes);
        cue.inlineCount = track.inlineTimes.size() - cue.firstInline;
        if (track.cues.isEmpty())
            track.preambleEnd = cue.unitBegin;
        pendingBegin = -1;
        track.cues.append(cue);
    }
    if (track.cues.isEmpty())
        track.preambleEnd = text.size();
    track.tailBegin = pendingBegin >= 0 ? pendingBegin : text.size();
    return track;
}

void writeWebVtt(const QByteArray &text, const TextTrack &track, const QVector<PlacedCue> &placed, TextSink &sink)
{
    QByteArray &out = sink.out;
    out.append(text.constData(), track.preambleEnd);
    sink.lineEnded();
    QVarLengthArray<const TimeField *, 8> fields;
    QVarLengthArray<qint64, 8> times;
    for (const PlacedCue &kept : placed) {
        const TextCue &cue = track.cues.at(kept.cue);
        fields.clear();
        times.clear();
        fields.append(&cue.start);
        times.append(kept.start);
        fields.append(&cue.end);
        times.append(kept.end);
        for (int i = cue.firstInline; i < cue.firstInline + cue.inlineCount; ++i) {
            fields.append(&track.inlineTimes.at(i));
            times.append(movedInnerTime(track.inlineTimes.at(i).time, kept));
        }
        appendWithTimes(out, text, cue.unitBegin, cue.blockEnd, fields.constData(), times.constData(), fields.size(),
                        webVttClock);
        const QByteArray lineEnd = lineEndOf(text, lineAt(text, cue.timingBegin));
        if (!out.endsWith('\n'))
            out.append(lineEnd);
        out.append(lineEnd);
        sink.lineEnded();
    }
    out.append(text.constData() + track.tailBegin, text.size() - track.tailBegin);
}

PreparedCut prepareWebVttCut(const QString &inputPath, const QStringList &cutList)
{
    return prepareTextCut(inputPath, cutList, webVttSyntax);
}
