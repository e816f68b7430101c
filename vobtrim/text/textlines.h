// Lines of a text subtitle file, read in place: a line ends at LF, and a CR right before
// the LF belongs to the line end (CR LF), so line ends are copied exactly as they stood.
#pragma once

#include <QByteArray>

struct TextLine
{
    int begin = 0; // first byte
    int end = 0;   // after the last byte of the content, before CR LF or LF
    int next = 0;  // after the line end; the text's size for a last line without one

    bool hasLineEnd() const { return next > end; }
};

// The line that begins at offset (0 <= offset < text.size()).
TextLine lineAt(const QByteArray &text, int offset);

// True when the line holds nothing but blanks (spaces, tabs): it separates blocks.
bool isBlankLine(const QByteArray &text, const TextLine &line);

// True when the line's content begins with word, followed by its end, a space or a tab.
bool lineStartsWithWord(const QByteArray &text, const TextLine &line, const char *word);

// The line end of line, or (for a last line without one) the first line end of text, or LF.
QByteArray lineEndOf(const QByteArray &text, const TextLine &line);
