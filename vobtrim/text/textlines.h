// Lines of a text subtitle file, read in place: a line ends at LF, and a CR right before
// the LF belongs to the line end (CR LF), so line ends are copied exactly as they stood.
#pragma once

#include <QByteArray>

#include <cstring>

constexpr char lineFeed = '\n';
constexpr char carriageReturn = '\r';

struct TextLine
{
    int begin = 0; // first byte
    int end = 0;   // after the last byte of the content, before CR LF or LF
    int next = 0;  // after the line end; the text's size for a last line without one

    bool hasLineEnd() const { return next > end; }
};

// The line that begins at offset (0 <= offset < text.size()). Inline: readers call it for
// every line of a track of up to megabytes.
inline TextLine lineAt(const QByteArray &text, int offset)
{
    TextLine line;
    line.begin = offset;
    const char *data = text.constData();
    const void *found = std::memchr(data + offset, lineFeed, size_t(text.size() - offset));
    if (!found) {
        line.end = line.next = text.size();
        return line;
    }
    const int feed = int(static_cast<const char *>(found) - data);
    line.next = feed + 1;
    line.end = feed > offset && data[feed - 1] == carriageReturn ? feed - 1 : feed;
    return line;
}

// True when the line holds nothing but blanks (spaces, tabs): it separates blocks.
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
