#include "text/textlines.h"

#include <cstring>

namespace {

const char lineFeed = '\n';
const char carriageReturn = '\r';

} // namespace

TextLine lineAt(const QByteArray &text, int offset)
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

bool isBlankLine(const QByteArray &text, const TextLine &line)
{
    for (int i = line.begin; i < line.end; ++i) {
        if (text.at(i) != ' ' && text.at(i) != '\t')
            return false;
    }
    return true;
}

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
