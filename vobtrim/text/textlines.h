// Lines of a text subtitle file, read in place: a line ends at CR LF, LF or a lone CR, and
// each line's end is copied exactly as it stood.
#pragma once

#include <QByteArray>

#include <algorithm>
#include <cstring>

constexpr char lineFeed = '\n';
constexpr char carriageReturn = '\r';

struct TextLine
{
    int begin = 0; // first byte
    int end = 0;   // after the last byte of the content, before its line end
    int next = 0;  // after the line end; the text's size for a last line without one

    bool hasLineEnd() const { return next > end; }
    bool isEmpty() const { return end == begin; }
};

// Bytes searched for a line end at a time: a file of lone CRs must not send every line's
// search for an LF to the end of the file.
constexpr int lineEndWindow = 512;

// Whether a text may hold a CR that ends a line by itself. Nearly none does: a reader that
// knows it searches each line for its LF alone.
enum class LoneCr { Possible, Absent };

// Absent when every CR of text stands before an LF.
LoneCr loneCrIn(const QByteArray &text);

// The line that begins at offset (0 <= offset < text.size()). Inline: readers call it for
// every line of a track of up to megabytes.
inline TextLine lineAt(const QByteArray &text, int offset, LoneCr loneCr = LoneCr::Possible)
{
    TextLine line;
    line.begin = offset;
    const char *const data = text.constData();
    const int size = text.size();
    if (loneCr == LoneCr::Absent) {
        const void *found = std::memchr(data + offset, lineFeed, size_t(size - offset));
        if (!found) {
            line.end = line.next = size;
            return line;
        }
        const int feed = int(static_cast<const char *>(found) - data);
        line.next = feed + 1;
        line.end = feed > offset && data[feed - 1] == carriageReturn ? feed - 1 : feed;
        return line;
    }
    for (int from = offset; from < size;) {
        const int to = std::min(size, from + lineEndWindow);
        const void *feed = std::memchr(data + from, lineFeed, size_t(to - from));
        const int stop = feed ? int(static_cast<const char *>(feed) - data) : to;
        // memchr twice: most lines hold neither, and a loop over both bytes costs more.
        if (const void *found = std::memchr(data + from, carriageReturn, size_t(stop - from))) {
            line.end = int(static_cast<const char *>(found) - data);
            line.next = line.end + 1 < size && data[line.end + 1] == lineFeed ? line.end + 2 : line.end + 1;
            return line;
        }
        if (feed) {
            line.end = stop;
            line.next = stop + 1;
            return line;
        }
        from = to;
    }
    line.end = line.next = size;
    return line;
}

// True when the line holds nothing but blanks (spaces, tabs).
inline bool isBlankLine(const QByteArray &text, const TextLine &line)
{
    const char *data = text.constData();
    for (int i = line.begin; i < line.end; ++i) {
        if (data[i] != ' ' && data[i] != '\t')
            return false;
    }
    return true;
}

// True when the line's content begins with word, followed by its end, a space or a tab.
bool lineStartsWithWord(const QByteArray &text, const TextLine &line, const char *word);

// The line end of line, or (for a last line without one) the first line end of text, or LF.
QByteArray lineEndOf(const QByteArray &text, const TextLine &line);

// The bytes of the line end just before offset (CR LF 2, LF or CR 1, none 0).
inline int lineEndBefore(const QByteArray &text, int offset)
{
    if (offset == 0)
        return 0;
    const char last = text.at(offset - 1);
    if (last == carriageReturn)
        return 1;
    if (last != lineFeed)
        return 0;
    return offset >= 2 && text.at(offset - 2) == carriageReturn ? 2 : 1;
}
