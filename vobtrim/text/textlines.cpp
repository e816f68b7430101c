/*
 * Line helpers kept out of line: a test for a word at a line's start, and the choice of the line
 * end to write. A scan also tells lineAt whether it may search for LF alone.
 */
#include "text/textlines.h"

#include <cstring>

bool lineStartsWithWord(const QByteArray &text, const TextLine &line, const char *word)
{
    const int length = int(std::strlen(word));
    if (line.end - line.begin < length || std::memcmp(text.constData() + line.begin, word, size_t(length)) != 0)
        return false;
    const int after = line.begin + length;
    // For example, "NOTE" matches "NOTE text" and "NOTE", but not "NOTES".
    return after == line.end || text.at(after) == ' ' || text.at(after) == '\t';
}

QByteArray lineEndOf(const QByteArray &text, const TextLine &line)
{
    // Literals: no allocation per cue.
    const TextLine ended = line.hasLineEnd() || text.isEmpty() ? line : lineAt(text, 0);
    // Two bytes are CR LF and one is a CR or an LF. A last line without an end borrows the first
    // line's end, and a text with no line end at all gets LF.
    switch (ended.next - ended.end) {
    case 2:
        return QByteArrayLiteral("\r\n");
    case 1:
        return text.at(ended.end) == carriageReturn ? QByteArrayLiteral("\r") : QByteArrayLiteral("\n");
    default:
        return QByteArrayLiteral("\n");
    }
}

LoneCr loneCrIn(const QByteArray &text)
{
    const char *const data = text.constData();
    const int size = text.size();
    for (int at = 0; at < size;) {
        const void *found = std::memchr(data + at, carriageReturn, size_t(size - at));
        if (!found)
            return LoneCr::Absent;
        at = int(static_cast<const char *>(found) - data) + 1;
        // A CR at the text's end, or one not followed by an LF, ends a line by itself.
        if (at == size || data[at] != lineFeed)
            return LoneCr::Possible;
    }
    return LoneCr::Absent;
}
