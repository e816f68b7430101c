#include "text/srt.h"

#include "text/cueending.h"
#include "text/textlines.h"
#include "decimaldigits.h"

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The digits of a number line (digits with blanks around them), or false.
bool numberOfLine(const QByteArray &text, const TextLine &line, int &digitsBegin, int &digitsEnd)
{
    const char *const data = text.constData();
    int at = line.begin;
    while (at < line.end && (data[at] == ' ' || data[at] == '\t'))
        ++at;
    digitsBegin = at;
    while (at < line.end && isDigit(data[at]))
        ++at;
    digitsEnd = at;
    while (at < line.end && (data[at] == ' ' || data[at] == '\t'))
        ++at;
    return digitsEnd > digitsBegin && at == line.end;
}

// Moves offset past blank lines.
void skipBlankLines(const QByteArray &text, LoneCr loneCr, int &offset, int &lineNumber)
{
    while (offset < text.size()) {
        const TextLine line = lineAt(text, offset, loneCr);
        if (!isBlankLine(text, line))
            return;
        offset = line.next;
        ++lineNumber;
    }
}

// Reads the lines of a block from offset up to a blank line (which it passes) as text: false
// at a line that reads as a timing line (a cue without the blank line before it, where
// readers start a new cue: cut as text of the one before, it would stay at its old time).
// The end of the last line read (with its line end) goes into blockEnd.
bool readTextLines(const QByteArray &text, LoneCr loneCr, int &offset, int &lineNumber, int &blockEnd)
{
    while (offset < text.size()) {
        const TextLine line = lineAt(text, offset, loneCr);
        if (isBlankLine(text, line)) {
            offset = line.next; // the blank line, read once
            ++lineNumber;
            return true;
        }
        // A timing line holds an arrow: the cheap test first, as most lines are text.
        TextCue next;
        if (holdsArrow(text, line.begin, line.end) && readCueTiming(text, line.begin, line.end, srtClock, next))
            return false;
        blockEnd = offset = line.next;
        ++lineNumber;
    }
    return true;
}

} // namespace

TextTrack readSrt(const QByteArray &text)
{
    TextTrack track = emptyTrackFor(text);
    const LoneCr loneCr = loneCrIn(text);
    int offset = 0;
    int lineNumber = 1;
    skipBlankLines(text, loneCr, offset, lineNumber);
    track.preambleEnd = offset;
    int cueLine = 0; // the first line of the last cue read
    while (offset < text.size()) {
        const TextLine first = lineAt(text, offset, loneCr);
        const int firstNumber = lineNumber;
        // A cue's timing line comes first, or second after its number or other text; a line
        // holding "-->" there must read as one.
        TextLine timing = first;
        TextCue read;
        bool timed = false;
        bool arrow = holdsArrow(text, first.begin, first.end);
        if (arrow) {
            timed = readCueTiming(text, first.begin, first.end, srtClock, read);
        } else if (first.next < text.size()) {
            // Read first: nearly every second line is a timing line.
            timing = lineAt(text, first.next, loneCr);
            timed = readCueTiming(text, timing.begin, timing.end, srtClock, read);
            arrow = timed || holdsArrow(text, timing.begin, timing.end);
        }
        if (arrow && !timed) {
            track.problem = unreadableCue(text, firstNumber, first.begin, first.end);
            return track;
        }
        if (timed) {
            read.unitBegin = first.begin;
            read.timingBegin = timing.begin;
            read.blockEnd = offset = timing.next;
            cueLine = lineNumber;
            lineNumber += timing.begin == first.begin ? 1 : 2;
            track.cues.append(read);
        } else if (track.cues.isEmpty()) {
            track.problem = unreadableCue(text, firstNumber, first.begin, first.end);
            return track;
        }
        // A block that is no cue continues the one before, as players join it.
        TextCue &current = track.cues.last();
        if (!readTextLines(text, loneCr, offset, lineNumber, current.blockEnd)) {
            const TextLine cueFirst = lineAt(text, current.unitBegin);
            track.problem = unreadableCue(text, cueLine, cueFirst.begin, cueFirst.end);
            return track;
        }
        skipBlankLines(text, loneCr, offset, lineNumber);
    }
    track.tailBegin = text.size();
    return track;
}

void writeSrt(const QByteArray &text, const TextTrack &track, const QVector<PlacedCue> &placed, TextSink &sink)
{
    QByteArray &out = sink.out;
    out.append(text.constData(), track.preambleEnd);
    for (int k = 0; k < placed.size(); ++k) {
        const TextCue &cue = track.cues.at(placed.at(k).cue);
        const TextLine first = lineAt(text, cue.unitBegin);
        int from = cue.unitBegin;
        int digitsBegin = 0;
        int digitsEnd = 0;
        if (cue.unitBegin == cue.timingBegin) {
            appendDigits(out, k + 1, 1);
            out.append(lineEndOf(text, first));
        } else if (numberOfLine(text, first, digitsBegin, digitsEnd)) {
            out.append(text.constData() + from, digitsBegin - from);
            appendDigits(out, k + 1, 1);
            from = digitsEnd;
        } else if (k == 0 && track.preambleEnd == 0 && startsLikeMark(text, from)) {
            // Moved to the file's start, such a line would be read as the file's mark.
            out.append(lineEndOf(text, first));
        }
        const TimeField *fields[] = {&cue.start, &cue.end};
        const qint64 times[] = {placed.at(k).start, placed.at(k).end};
        appendWithTimes(out, text, from, copyEndOf(text, track, placed, k), fields, times, 2, srtClock);
        appendCueEnding(out, text, track, placed, k);
        sink.lineEnded();
    }
}

PreparedCut prepareSrtCut(const QString &inputPath, const QStringList &cutList)
{
    return prepareTextCut(inputPath, cutList, srtSyntax);
}
