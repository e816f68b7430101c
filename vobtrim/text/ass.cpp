/*
 * Reads ASS and SSA text into cues by tracking whether the current section is [Events] and which
 * columns its latest Format: line names Start and End. It then parses those two columns of each
 * event line. Each cue spans its whole line, line end included, so writeAss can copy the bytes
 * between cues unchanged and rewrite only the times of kept events.
 */
#include "text/ass.h"

#include "text/textlines.h"

#include <algorithm>
#include <cstring>

namespace {

const char eventsSection[] = "[Events]";
const char formatKey[] = "Format:";
// keyLength matches these case-sensitively at the very first byte of a line, so an indented or
// lower-case "dialogue:" line is not an event.
const char *const eventKeys[] = {"Dialogue:", "Comment:"};
const char startColumnName[] = "Start";
const char endColumnName[] = "End";
const char columnSeparator = ',';
const char sectionOpen = '[';

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The length of key when the line begins with it, else 0.
int keyLength(const QByteArray &text, const TextLine &line, const char *key)
{
    const int length = int(std::strlen(key));
    // The length check keeps memcmp within the line.
    if (line.end - line.begin < length || std::memcmp(text.constData() + line.begin, key, size_t(length)) != 0)
        return 0;
    return length;
}

int eventKeyLength(const QByteArray &text, const TextLine &line)
{
    for (const char *key : eventKeys) {
        if (const int length = keyLength(text, line, key))
            return length;
    }
    return 0;
}

struct Span
{
    int begin = 0;
    int end = 0;
};

Span trimmed(const QByteArray &text, Span span)
{
    // Only spaces and tabs are trimmed, and the span may end up empty.
    while (span.begin < span.end && isBlank(text.at(span.begin)))
        ++span.begin;
    while (span.end > span.begin && isBlank(text.at(span.end - 1)))
        --span.end;
    return span;
}

// The first column separator in text[from, to), or to. Searched within the line only: a
// line without one must not send the search through the rest of the file.
int separatorWithin(const QByteArray &text, int from, int to)
{
    const void *found = std::memchr(text.constData() + from, columnSeparator, size_t(to - from));
    return found ? int(static_cast<const char *>(found) - text.constData()) : to;
}

// The span of column index (from 0), or false when the line has fewer columns.
bool columnAt(const QByteArray &text, int from, int to, int index, Span &span)
{
    // Column index starts after the index-th comma. In "0,0:00:01.00,..." column 1 begins after
    // the first comma. Commas in later columns such as Text don't move earlier ones.
    int begin = from;
    for (int i = 0; i < index; ++i) {
        const int comma = separatorWithin(text, begin, to);
        if (comma == to)
            return false;
        begin = comma + 1;
    }
    span.begin = begin;
    span.end = separatorWithin(text, begin, to);
    return true;
}

struct EventColumns
{
    int start = -1;
    int end = -1;
};

EventColumns columnsOfFormat(const QByteArray &text, int from, int to)
{
    EventColumns columns;
    int begin = from;
    // The condition begin <= to still counts an empty column after a final comma. Once no comma
    // remains, comma is to and begin becomes to + 1, which ends the loop.
    for (int index = 0; begin <= to; ++index) {
        const int comma = separatorWithin(text, begin, to);
        const Span name = trimmed(text, Span{begin, comma});
        const QByteArray word = text.mid(name.begin, name.end - name.begin);
        // Names are compared ignoring case, and only their first occurrence counts. " Layer,
        // Start, End" gives start 1 and end 2.
        if (word.compare(startColumnName, Qt::CaseInsensitive) == 0 && columns.start < 0)
            columns.start = index;
        if (word.compare(endColumnName, Qt::CaseInsensitive) == 0 && columns.end < 0)
            columns.end = index;
        begin = comma + 1;
    }
    return columns;
}

bool readTimeColumn(const QByteArray &text, int from, int to, int index, TimeField &field)
{
    Span span;
    if (!columnAt(text, from, to, index, span))
        return false;
    span = trimmed(text, span);
    // The time must fill the whole trimmed column. If anything follows it, the read length falls
    // short of the span and the column is refused.
    return readClockTime(text, span.begin, span.end, assClock, field) && field.length == span.end - span.begin;
}

bool isSectionLine(const QByteArray &text, const TextLine &line)
{
    // Only a '[' at the line's first byte makes a section line, so an indented "[Events]" is not
    // one.
    return line.end > line.begin && text.at(line.begin) == sectionOpen;
}

} // namespace

TextTrack readAss(const QByteArray &text)
{
    TextTrack track = emptyTrackFor(text);
    const LoneCr loneCr = loneCrIn(text);
    bool inEvents = false;
    EventColumns columns;
    int lineNumber = 0;
    for (int offset = 0; offset < text.size();) {
        const TextLine line = lineAt(text, offset, loneCr);
        offset = line.next;
        ++lineNumber;
        if (isSectionLine(text, line)) {
            const Span name = trimmed(text, Span{line.begin, line.end});
            // The whole trimmed line must equal "[Events]" ignoring case, so "[events]" opens the
            // section but "[Events] x" does not.
            inEvents = text.mid(name.begin, name.end - name.begin).compare(eventsSection, Qt::CaseInsensitive) == 0;
            // Columns are reset at every section line, so each [Events] section needs its own
            // Format: line before any of its events read.
            columns = EventColumns();
            continue;
        }
        if (!inEvents)
            continue;
        if (const int length = keyLength(text, line, formatKey)) {
            columns = columnsOfFormat(text, line.begin + length, line.end);
            continue;
        }
        const int length = eventKeyLength(text, line);
        if (!length)
            continue;
        TextCue cue;
        // blockEnd includes the line end, so a dropped event takes its line end with it.
        cue.unitBegin = cue.timingBegin = line.begin;
        cue.blockEnd = line.next;
        const int from = line.begin + length;
        // A missing Format: column or an unreadable time refuses the whole file at this line's
        // number.
        if (columns.start < 0 || columns.end < 0 || !readTimeColumn(text, from, line.end, columns.start, cue.start)
            || !readTimeColumn(text, from, line.end, columns.end, cue.end)) {
            track.problem = unreadableCue(text, lineNumber, line.begin, line.end);
            return track;
        }
        track.cues.append(cue);
    }
    return track;
}

void writeAss(const QByteArray &text, const TextTrack &track, const QVector<PlacedCue> &placed, TextSink &sink)
{
    QByteArray &out = sink.out;
    int position = 0;
    int next = 0; // the next kept event; placed is in input order
    for (int i = 0; i < track.cues.size(); ++i) {
        const TextCue &cue = track.cues.at(i);
        // This copies every byte from the last cue's end to this cue's start. Position then jumps
        // past the cue, so a dropped event's line is never copied.
        out.append(text.constData() + position, cue.unitBegin - position);
        sink.lineEnded();
        position = cue.blockEnd;
        // placed lists kept cues in rising cue index, so a cue that isn't placed[next] is dropped.
        if (next >= placed.size() || placed.at(next).cue != i)
            continue;
        const PlacedCue &kept = placed.at(next++);
        const TimeField *fields[] = {&cue.start, &cue.end};
        qint64 times[] = {kept.start, kept.end};
        // When the Format line names End before Start, this puts both fields in the order they
        // stand in the line, each still paired with its own new time.
        if (cue.end.at < cue.start.at) {
            std::swap(fields[0], fields[1]);
            std::swap(times[0], times[1]);
        }
        appendWithTimes(out, text, cue.unitBegin, cue.blockEnd, fields, times, 2, assClock);
    }
    // Everything after the last event, other sections included, is copied unchanged.
    out.append(text.constData() + position, text.size() - position);
}

PreparedCut prepareAssCut(const QString &inputPath, const QStringList &cutList)
{
    // Reading, cutting and writing are left to prepareTextCut with the ASS syntax, which the table
    // also uses for .ssa.
    return prepareTextCut(inputPath, cutList, assSyntax);
}
