#include "cutter.h"

#include "output/cutfilename.h"
#include "output/inputfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QTextStream>

namespace {

// Read block of an index: large enough that a big index takes few reads.
constexpr int indexReadBlockSize = 1 << 20;

} // namespace

QString Cutter::loadText(const QString &path, const QString &codecName)
{
    // No text mode: carriage returns stay in the text.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return loadText(file, codecName);
}

QString Cutter::loadText(QIODevice &device, const QString &codecName)
{
    // Read here, not by the text stream: it takes a failed read for the end.
    // Straight into one array of the size the device gives (a file's), grown
    // by a block whenever it fills: no copy from a read block.
    QByteArray bytes(int(qBound<qint64>(0, device.bytesAvailable(), maxIndexFileSize)), Qt::Uninitialized);
    int filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(filled + indexReadBlockSize);
        const qint64 got = device.read(bytes.data() + filled, bytes.size() - filled);
        if (got < 0)
            return QString();
        if (got == 0)
            break;
        filled += int(got);
    }
    bytes.truncate(filled);
    QTextStream stream(bytes, QIODevice::ReadOnly);
    if (codecName != QLatin1String("auto")) {
        if (QTextCodec *codec = QTextCodec::codecForName(codecName.toLocal8Bit()))
            stream.setCodec(codec);
        else
            stream.setCodec(codecName.toUtf8().constData());
    }
    return stream.readAll();
}

QString Cutter::fileNameOf(const QString &path)
{
    if (QFileInfo(path).isDir())
        return QString();
    QString name = QDir::toNativeSeparators(path);
    if (name.endsWith(QDir::separator()))
        return QString();
    name.remove(0, name.lastIndexOf(QDir::separator()) + 1);
    return QDir::toNativeSeparators(name);
}

QString Cutter::outputIndexPath(const QString &indexPath, const QString &outputFolder)
{
    const QString name = cutFileName(fileNameOf(indexPath));
    if (outputFolder.isEmpty())
        return QDir::toNativeSeparators(name);
    return QDir::toNativeSeparators(outputFolder + QDir::separator() + name);
}
