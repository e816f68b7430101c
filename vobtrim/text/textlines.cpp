#include "text/textlines.h"

#include <cstring>

bool lineStartsWithWord(const QByteArray &text, const TextLine &line, const char *word)
{
    const int length = int(std::strlen(word));
    if (line.end - line.begin < length || std::memcmp(text.constData() + line.begin, word, size_t(length)) != 0)
        return false;
    const int after = line.begin + length;
    return after == line.end || text.at(after) == ' ' || text.at(after) == '\t';
}

QByteArray lineEndOf(const QByteArray &text, const TextLine &line)
{
    // Literals: no allocation per cue.
    bool crLf;
    if (line.hasLineEnd()) {
        crLf = line.next - line.end == 2;
    } else {
        const int feed = text.indexOf(lineFeed);
        crLf = feed > 0 && text.at(feed - 1) == carriageReturn;
    }
    return crLf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}
