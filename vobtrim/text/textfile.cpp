/*
 * Reads a subtitle file into memory in one piece and splits off its byte-order mark. UTF-16 is
 * decoded to UTF-8 so every reader sees one kind of text, and output is encoded back with the same
 * mark and byte order. Large files are read into storage aligned to large pages, and text is then
 * a view into that storage, so storage must live as long as text is used. UTF-16 is accepted only
 * when its UTF-8 re-encodes to the same bytes.
 */
#include "text/textfile.h"

#include "output/platformfile.h"
#include "readuntildone.h"

#include <QFile>
#include <QtEndian>

#include <cstring>
#include <limits>

namespace {

const char utf8Mark[] = "\xEF\xBB\xBF";
const char utf16LittleEndianMark[] = "\xFF\xFE";
const char utf16BigEndianMark[] = "\xFE\xFF";

QByteArray utf16Of(const QString &text, TextFile::Encoding encoding)
{
    // Each QChar is one UTF-16 code unit, so each takes two bytes in the chosen byte order.
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    uchar *out = reinterpret_cast<uchar *>(bytes.data());
    for (int i = 0; i < text.size(); ++i) {
        const quint16 unit = text.at(i).unicode();
        if (encoding == TextFile::Utf16LittleEndian)
            qToLittleEndian(unit, out + 2 * i);
        else
            qToBigEndian(unit, out + 2 * i);
    }
    return bytes;
}

QString textOfUtf16(const QByteArray &bytes, int from, TextFile::Encoding encoding)
{
    // from skips the 2-byte mark, and an odd length has already been refused by then.
    const int units = (bytes.size() - from) / 2;
    QString text(units, Qt::Uninitialized);
    const uchar *in = reinterpret_cast<const uchar *>(bytes.constData() + from);
    QChar *out = text.data();
    for (int i = 0; i < units; ++i) {
        out[i] = QChar(encoding == TextFile::Utf16LittleEndian ? qFromLittleEndian<quint16>(in + 2 * i)
                                                                : qFromBigEndian<quint16>(in + 2 * i));
    }
    return text;
}

// textFileOf, with storage owning the bytes (bytes may point into it without owning them).
bool splitTextFile(const QByteArray &bytes, const QByteArray &storage, TextFile &file)
{
    // Starts from a fresh TextFile so that nothing of an earlier one stays.
    file = TextFile();
    if (bytes.startsWith(utf8Mark)) {
        file.mark = bytes.left(3);
        // The text in place: a copy of megabytes would cost a page fault per 4 KiB.
        file.text = QByteArray::fromRawData(bytes.constData() + 3, bytes.size() - 3);
        file.storage = storage;
        return true;
    }
    const bool little = bytes.startsWith(utf16LittleEndianMark);
    if (!little && !bytes.startsWith(utf16BigEndianMark)) {
        // With no mark, the bytes pass through unchanged as Bytes.
        file.text = bytes;
        file.storage = storage;
        return true;
    }
    file.encoding = little ? TextFile::Utf16LittleEndian : TextFile::Utf16BigEndian;
    file.mark = bytes.left(2);
    // UTF-16 takes two bytes per unit, so an odd length can't be UTF-16.
    if (bytes.size() % 2 != 0)
        return false;
    const QString text = textOfUtf16(bytes, 2, file.encoding);
    file.text = text.toUtf8();
    // A lone surrogate has no UTF-8; it would come back changed.
    return utf16Of(QString::fromUtf8(file.text), file.encoding) == bytes.mid(2);
}

} // namespace

bool startsLikeMark(const QByteArray &text, int at)
{
    for (const char *mark : {utf8Mark, utf16LittleEndianMark, utf16BigEndianMark}) {
        const int length = int(std::strlen(mark));
        if (text.size() - at >= length && std::memcmp(text.constData() + at, mark, size_t(length)) == 0)
            return true;
    }
    return false;
}

bool textFileOf(const QByteArray &bytes, TextFile &file)
{
    return splitTextFile(bytes, bytes, file);
}

bool readTextFile(const QString &path, TextFile &file)
{
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    const qint64 size = input.size();
    // The limit keeps size plus up to two large pages of slack within an int.
    if (size < 0 || size > std::numeric_limits<int>::max() - 2 * largePageSize)
        return false;
    // A large file goes into whole large pages, from a boundary on, advised to use such pages.
    const qint64 span = (size + largePageSize - 1) / largePageSize * largePageSize;
    // slack holds the rounding up to whole pages plus one more page for moving start to a
    // boundary. A size of 2.5 pages spans 3 pages with 1.5 pages of slack, so storage is 4 pages.
    const int slack = size >= largePageSize ? int(span - size + largePageSize) : 0;
    QByteArray storage(int(size) + slack, Qt::Uninitialized);
    char *const start = storage.data() + (slack ? -reinterpret_cast<quintptr>(storage.constData()) % largePageSize : 0);
    if (slack)
        adviseLargePages(start, span);
    // Exactly size bytes, then nothing more: a file that shrank or grew while read is refused.
    if (readUntilDone(input, start, size) != size)
        return false;
    char beyond;
    // Reading a further byte, or any error, means the file grew or failed while it was read.
    if (input.read(&beyond, 1) != 0 || input.error() != QFileDevice::NoError)
        return false;
    // With slack, the text begins at the aligned start inside storage, and storage owns it.
    const QByteArray bytes = slack ? QByteArray::fromRawData(start, int(size)) : storage;
    return splitTextFile(bytes, storage, file);
}

QByteArray encodedWithoutMark(const TextFile &file, const QByteArray &text)
{
    // Bytes pass through unchanged, while UTF-16 is re-encoded from the UTF-8 text.
    if (file.encoding == TextFile::Bytes)
        return text;
    return utf16Of(QString::fromUtf8(text), file.encoding);
}

QByteArray encodedLike(const TextFile &file, const QByteArray &text)
{
    return file.mark + encodedWithoutMark(file, text);
}
