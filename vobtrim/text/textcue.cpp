/*
 * Helpers that the cue readers share. They build a track whose cue vector is reserved for the
 * largest count the text can hold, and the refusal of an unreadable cue with an excerpt of its
 * line. They also parse a "start --> end" timing line and search for the arrow.
 */
#include "text/textcue.h"

#include "output/lineexcerpt.h"
#include "output/platformfile.h"

#include <cstring>

namespace {

const char arrow[] = "-->";
constexpr int arrowLength = 3;

int afterBlanks(const QByteArray &text, int at, int limit)
{
    while (at < limit && (text.at(at) == ' ' || text.at(at) == '\t'))
        ++at;
    return at;
}

} // namespace

TextTrack emptyTrackFor(const QByteArray &text)
{
    TextTrack track;
    // For example, 1,900 bytes reserve 101 cues, so appends never move the vector.
    track.cues.reserve(text.size() / minimumCueBytes + 1);
    adviseLargePages(track.cues.data(), qint64(track.cues.capacity()) * qint64(sizeof(TextCue)));
    return track;
}

InputProblem unreadableCue(const QByteArray &text, int lineNumber, int lineBegin, int lineEnd)
{
    InputProblem problem;
    problem.kind = InputProblem::UnreadableCue;
    problem.where = lineNumber;
    problem.text = lineExcerpt(text.constData() + lineBegin, lineEnd - lineBegin);
    return problem;
}

bool readCueTiming(const QByteArray &text, int lineBegin, int lineEnd, const ClockSyntax &clock, TextCue &cue)
{
    int at = afterBlanks(text, lineBegin, lineEnd);
    if (!readClockTime(text, at, lineEnd, clock, cue.start))
        return false;
    at = afterBlanks(text, at + cue.start.length, lineEnd);
    // The arrow must stand whole after the blanks, so "- ->" is refused.
    if (lineEnd - at < arrowLength || std::memcmp(text.constData() + at, arrow, arrowLength) != 0)
        return false;
    at = afterBlanks(text, at + arrowLength, lineEnd);
    if (!readClockTime(text, at, lineEnd, clock, cue.end))
        return false;
    at += cue.end.length;
    // Anything after a blank following the end time, such as settings, stays unread text. A
    // non-blank byte right after the end time refuses the line.
    return at == lineEnd || text.at(at) == ' ' || text.at(at) == '\t';
}

bool holdsArrow(const QByteArray &text, int begin, int end)
{
    const char *const data = text.constData();
    int at = begin;
    // Searches for a dash only where a full arrow still fits: with begin 0 and end 10, bytes 0 to
    // 7 are searched.
    while (end - at >= arrowLength) {
        // memchr: most lines hold no dash at all.
        const void *dash = std::memchr(data + at, arrow[0], size_t(end - at - arrowLength + 1));
        if (!dash)
            return false;
        at = int(static_cast<const char *>(dash) - data);
        if (std::memcmp(data + at, arrow, arrowLength) == 0)
            return true;
        // In "--->" the first dash fails, and the next dash starts the arrow.
        ++at;
    }
    return false;
}
