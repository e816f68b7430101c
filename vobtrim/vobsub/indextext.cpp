#include "vobsub/indextext.h"

#include "output/inputfile.h"
#include "readuntildone.h"

#include <QFile>
#include <QTextCodec>

namespace {

// Read block of an index: large enough that a big index takes few reads.
constexpr int indexReadBlockSize = 1 << 20;
// The block a text stream decodes at a time; the index is decoded in the same blocks.
constexpr int textStreamBlockSize = 16384;

} // namespace

QString loadIndexText(const QString &path, const QString &codecName)
{
    // No text mode: carriage returns stay in the text.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return loadIndexText(file, codecName);
}

QString loadIndexText(QIODevice &device, const QString &codecName)
{
    // Read here, not by the text stream: it takes a failed read for the end.
    // Straight into one array of the size the device gives (a file's), grown
    // by a block whenever it fills: no copy from a read block. A file that grows
    // while it is read is read up to one byte past the limit, then refused.
    constexpr int limit = int(maxIndexFileSize);
    QByteArray bytes(int(qBound<qint64>(0, device.bytesAvailable(), limit)), Qt::Uninitialized);
    int filled = 0;
    for (;;) {
        if (filled > limit)
            return QString();
        if (filled == bytes.size())
            bytes.resize(qMin(filled + indexReadBlockSize, limit + 1));
        const qint64 wanted = bytes.size() - filled;
        const qint64 got = readUntilDone(device, bytes.data() + filled, wanted);
        if (got < 0)
            return QString();
        filled += int(got);
        if (got < wanted)
            break;
    }
    bytes.truncate(filled);
    // Decoded as a text stream decodes it, into one string reserved up front:
    // a byte-order mark's codec, else the named one, else (also when no codec
    // has the name) the locale's; a mark is dropped, and so are the bytes of a
    // character cut off at the end. The stream's blocks are kept, as a faulty
    // sequence across a block's end decodes differently when decoded whole.
    if (bytes.isEmpty())
        return QString();
    QTextCodec *codec = nullptr;
    if (codecName != QLatin1String("auto")) {
        codec = QTextCodec::codecForName(codecName.toLocal8Bit());
        if (!codec)
            codec = QTextCodec::codecForName(codecName.toUtf8());
    }
    codec = QTextCodec::codecForUtfText(bytes, codec ? codec : QTextCodec::codecForLocale());
    QTextCodec::ConverterState state;
    QString text;
    // A character per byte is room enough for most codecs; a longer text grows as it must.
    text.reserve(bytes.size());
    for (int at = 0; at < bytes.size(); at += textStreamBlockSize)
        text += codec->toUnicode(bytes.constData() + at, qMin(textStreamBlockSize, bytes.size() - at), &state);
    return text;
}
