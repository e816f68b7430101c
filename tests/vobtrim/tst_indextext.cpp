// The index text as read and decoded: each encoding as a text stream decodes it, a read
// that fails part-way, and the size limit held however far the file grows while read.
#include "failingdevice.h"
#include "vobsub/indextext.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class IndexTextTest : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data();
    void decodes();
    void failsOnAReadErrorPartWay();
    void stopsAtTheLimitWhileTheFileGrows_data();
    void stopsAtTheLimitWhileTheFileGrows();

private:
    QTemporaryDir folder;
};

void IndexTextTest::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("codecName");
    QTest::addColumn<QString>("text");
    const QString text = QStringLiteral("# Fïlm ä\r\ntimestamp: 00:00:01:000, filepos: 000000000\n");
    QByteArray utf16 = QByteArray("\xff\xfe", 2);
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QTest::newRow("UTF-16LE with mark, CR kept") << utf16 << QStringLiteral("auto") << text;
    QTest::newRow("UTF-8 with mark") << QByteArray("\xef\xbb\xbf") + text.toUtf8() << QStringLiteral("auto") << text;
    QTest::newRow("no mark: locale (UTF-8 here)") << text.toUtf8() << QStringLiteral("auto") << text;
    QTest::newRow("named codec") << text.toLatin1() << QStringLiteral("ISO-8859-1") << text;
    // Decoded in blocks of 16 KiB, as a text stream decodes: a sequence cut
    // off by a block's end and then broken reads as two replacement
    // characters; decoded whole it would read as three.
    const int block = 16384;
    QString cutOff(block - 2, QLatin1Char('a'));
    cutOff += QChar(QChar::ReplacementCharacter);
    cutOff += QChar(QChar::ReplacementCharacter);
    cutOff += QLatin1Char('/');
    QTest::newRow("faulty sequence across a block's end")
        << QByteArray(block - 2, 'a') + QByteArray("\xe4\xb4\xdf/") << QStringLiteral("UTF-8") << cutOff;
}

void IndexTextTest::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, codecName);
    QFETCH(QString, text);
    const QString path = folder.filePath(QStringLiteral("load.idx"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    QCOMPARE(loadIndexText(path, codecName), text);
    QCOMPARE(loadIndexText(folder.filePath(QStringLiteral("missing.idx")), codecName), QString());
}

void IndexTextTest::failsOnAReadErrorPartWay()
{
    QByteArray text("# VobSub index file, v7\ntimestamp: 00:00:01:000, filepos: 000000000\n");
    FailingBuffer file(&text, text.size());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(loadIndexText(file, QStringLiteral("auto")).isNull());
}

void IndexTextTest::stopsAtTheLimitWhileTheFileGrows_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");
    QTest::newRow("64 MiB: read") << qint64(64) * 1024 * 1024 << true;
    QTest::newRow("a byte more: refused") << qint64(64) * 1024 * 1024 + 1 << false;
    QTest::newRow("half as much more: refused") << qint64(96) * 1024 * 1024 << false;
}

void IndexTextTest::stopsAtTheLimitWhileTheFileGrows()
{
    QFETCH(qint64, size);
    QFETCH(bool, read);
    // Larger than the size checked before the read: the file grew meanwhile.
    QByteArray bytes(int(size), '#');
    QBuffer file(&bytes);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = loadIndexText(file, QStringLiteral("UTF-8"));
    QCOMPARE(!text.isNull(), read);
    if (read)
        QCOMPARE(qint64(text.size()), size);
    // Nothing was read past the byte that shows the limit is passed.
    QVERIFY(file.pos() <= qint64(64) * 1024 * 1024 + 1);
}

QTEST_GUILESS_MAIN(IndexTextTest)
#include "tst_indextext.moc"
