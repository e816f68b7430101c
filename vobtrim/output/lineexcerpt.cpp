/*
 * Builds a short preview of a line that a terminal can show. It walks UTF-8 sequences one at a
 * time, keeps printable characters, escapes the rest byte by byte as \xNN, and stops after
 * excerptCharacters shown characters.
 */
#include "output/lineexcerpt.h"

#include <QChar>

namespace {

// The length of the valid UTF-8 sequence at data[0, size) and its code point, or 0.
int utf8SequenceAt(const uchar *data, qint64 size, char32_t &codePoint)
{
    const uchar lead = data[0];
    int length;
    char32_t lowest;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the data counts as invalid.
    if (size < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((data[i] & 0xC0) != 0x80)
            return 0;
        codePoint = codePoint << 6 | (data[i] & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // Overlong forms fail the lowest check: E0 80 80 decodes to 0, below 0x800, so the result is
    // 0.
    return codePoint < lowest || codePoint > 0x10FFFF || surrogate ? 0 : length;
}

void appendEscaped(QString &out, const uchar *bytes, int count)
{
    static const char hex[] = "0123456789ABCDEF";
    for (int i = 0; i < count; ++i) {
        out += QLatin1String("\\x");
        out += QLatin1Char(hex[bytes[i] >> 4]);
        out += QLatin1Char(hex[bytes[i] & 0x0F]);
    }
}

} // namespace

QString lineExcerpt(const char *data, qint64 size)
{
    const uchar *const bytes = reinterpret_cast<const uchar *>(data);
    QString out;
    qint64 at = 0;
    for (int shown = 0; shown < excerptCharacters && at < size; ++shown) {
        char32_t codePoint = 0;
        const int length = utf8SequenceAt(bytes + at, size - at, codePoint);
        // An invalid byte is escaped alone and decoding resumes at the next byte; it still counts
        // as one shown character.
        if (length == 0) {
            appendEscaped(out, bytes + at, 1);
            ++at;
            continue;
        }
        if (QChar::isPrint(uint(codePoint)))
            out += QString::fromUtf8(data + at, length);
        else
            appendEscaped(out, bytes + at, length);
        at += length;
    }
    // Bytes left unread mean the line was longer than shown.
    if (at < size)
        out += QLatin1String("...");
    return out;
}

QString lineExcerpt(QStringView line)
{
    // A character takes at most two UTF-16 units: this prefix holds one more than is shown
    // whenever the line holds more.
    const QByteArray utf8 = line.left(2 * excerptCharacters + 2).toUtf8();
    return lineExcerpt(utf8.constData(), utf8.size());
}
