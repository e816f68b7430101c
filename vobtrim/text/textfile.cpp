#include "text/textfile.h"

#include <QFile>
#include <QtEndian>

namespace {

const char utf8Mark[] = "\xEF\xBB\xBF";
const char utf16LittleEndianMark[] = "\xFF\xFE";
const char utf16BigEndianMark[] = "\xFE\xFF";

QByteArray utf16Of(const QString &text, TextFile::Encoding encoding)
{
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

} // namespace

bool textFileOf(const QByteArray &bytes, TextFile &file)
{
    file = TextFile();
    if (bytes.startsWith(utf8Mark)) {
        file.mark = bytes.left(3);
        file.text = bytes.mid(3);
        return true;
    }
    const bool little = bytes.startsWith(utf16LittleEndianMark);
    if (!little && !bytes.startsWith(utf16BigEndianMark)) {
        file.text = bytes;
        return true;
    }
    file.encoding = little ? TextFile::Utf16LittleEndian : TextFile::Utf16BigEndian;
    file.mark = bytes.left(2);
    if (bytes.size() % 2 != 0)
        return false;
    const QString text = textOfUtf16(bytes, 2, file.encoding);
    file.text = text.toUtf8();
    // A lone surrogate has no UTF-8; it would come back changed.
    return utf16Of(QString::fromUtf8(file.text), file.encoding) == bytes.mid(2);
}

bool readTextFile(const QString &path, TextFile &file)
{
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = input.size();
    const QByteArray bytes = input.readAll();
    if (bytes.size() != size || input.error() != QFileDevice::NoError)
        return false;
    return textFileOf(bytes, file);
}

QByteArray encodedWithoutMark(const TextFile &file, const QByteArray &text)
{
    if (file.encoding == TextFile::Bytes)
        return text;
    return utf16Of(QString::fromUtf8(text), file.encoding);
}

QByteArray encodedLike(const TextFile &file, const QByteArray &text)
{
    return file.mark + encodedWithoutMark(file, text);
}
