#include "text/webvtt.h"

#include "text/cueending.h"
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

// Moves offset past empty lines (a line of blanks is not empty); false when none is left.
bool skipEmptyLines(const QByteArray &text, LoneCr loneCr, int &offset, int &lineNumber)
{
    while (offset < text.size()) {
        const TextLine line = lineAt(text, offset, loneCr);
        if (!line.isEmpty())
            return true;
        offset = line.next;
        ++lineNumber;
    }
    return false;
}

// Moves offset past a block's remaining lines: up to an empty line, or up to a line holding
// "-->", which starts a new block. The end of its last line (with its line end), or offset.
int blockEndFrom(const QByteArray &text, LoneCr loneCr, int &offset, int &lineNumber)
{
    int end = offset;
    while (offset < text.size()) {
        const TextLine line = lineAt(text, offset, loneCr);
        if (line.isEmpty() || holdsArrow(text, line.begin, line.end))
            break;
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
    const TextLine signature = lineAt(text, 0);
    if (text.isEmpty() || !lineStartsWithWord(text, signature, fileSignature)) {
        track.problem = unreadableCue(text, 1, 0, text.isEmpty() ? 0 : signature.end);
        return track;
    }
    const LoneCr loneCr = loneCrIn(text);
    int offset = signature.next;
    int lineNumber = 2;
    blockEndFrom(text, loneCr, offset, lineNumber); // the header: a line holding "-->" starts the first cue
    int pendingBegin = -1; // blocks after a cue, waiting for the next cue
    while (skipEmptyLines(text, loneCr, offset, lineNumber)) {
        const TextLine first = lineAt(text, offset, loneCr);
        const int firstNumber = lineNumber;
        // A cue's timing line is its first line, or its second after an identifier.
        TextLine timing = first;
        bool cue = holdsArrow(text, first.begin, first.end);
        if (!cue && first.next < text.size()) {
            timing = lineAt(text, first.next, loneCr);
            cue = holdsArrow(text, timing.begin, timing.end);
        }
        if (!cue) {
            // A block without a cue (NOTE, STYLE, REGION or other text) goes with the cue after it.
            if (!track.cues.isEmpty() && pendingBegin < 0)
                pendingBegin = first.begin;
            const int keywordLine = isKeywordBlock(text, first) ? firstNumber : 0;
            blockEndFrom(text, loneCr, offset, lineNumber);
            // Readers differ on a timing line in such a block: some skip it with the block.
            if (keywordLine > 0 && offset < text.size() && !lineAt(text, offset).isEmpty()) {
                track.problem = unreadableCue(text, keywordLine, first.begin, first.end);
                return track;
            }
            continue;
        }
        TextCue read;
        // A keyword before a timing line: readers differ on it as on the block's keyword.
        if ((timing.begin != first.begin && isKeywordBlock(text, first))
            || !readCueTiming(text, timing.begin, timing.end, webVttClock, read)) {
            track.problem = unreadableCue(text, firstNumber, first.begin, first.end);
            return track;
        }
        read.unitBegin = pendingBegin >= 0 ? pendingBegin : first.begin;
        read.timingBegin = timing.begin;
        offset = timing.next;
        lineNumber += timing.begin == first.begin ? 1 : 2;
        // Its text runs to an empty line, or to a line holding "-->", which starts the next cue.
        read.blockEnd = std::max(timing.next, blockEndFrom(text, loneCr, offset, lineNumber));
        read.firstInline = track.inlineTimes.size();
        readInlineTimes(text, timing.next, read.blockEnd, track.inlineTimes);
        read.inlineCount = track.inlineTimes.size() - read.firstInline;
        if (track.cues.isEmpty())
            track.preambleEnd = read.unitBegin;
        pendingBegin = -1;
        track.cues.append(read);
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
    if (!placed.isEmpty() && placed.first().cue != 0)
        completeBlankLine(out, text);
    sink.lineEnded();
    QVarLengthArray<const TimeField *, 8> fields;
    QVarLengthArray<qint64, 8> times;
    for (int k = 0; k < placed.size(); ++k) {
        const PlacedCue &kept = placed.at(k);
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
        appendWithTimes(out, text, cue.unitBegin, copyEndOf(text, track, placed, k), fields.constData(), times.constData(),
                        fields.size(), webVttClock);
        appendCueEnding(out, text, track, placed, k);
        sink.lineEnded();
    }
    out.append(text.constData() + track.tailBegin, text.size() - track.tailBegin);
}

PreparedCut prepareWebVttCut(const QString &inputPath, const QStringList &cutList)
{
    return prepareTextCut(inputPath, cutList, webVttSyntax);
}
