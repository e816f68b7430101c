// Text track encodings: the mark and the text readers see, and the way back to the bytes.
#include "text/textfile.h"

#include <QTest>

class TextFileTest : public QObject
{
    Q_OBJECT

private slots:
    void readAndWriteBack_data();
    void readAndWriteBack();
    void undecodableUtf16IsRefused_data();
    void undecodableUtf16IsRefused();
};

void TextFileTest::readAndWriteBack_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<QByteArray>("text"); // what the readers see

    QTest::newRow("UTF-8 without mark") << QByteArray("caf\xc3\xa9\r\n") << QByteArray() << QByteArray("caf\xc3\xa9\r\n");
    QTest::newRow("UTF-8 with mark") << QByteArray("\xef\xbb\xbf" "a\n") << QByteArray("\xef\xbb\xbf") << QByteArray("a\n");
    QTest::newRow("8-bit text as bytes") << QByteArray("caf\xe9\n") << QByteArray() << QByteArray("caf\xe9\n");
    QTest::newRow("UTF-16 little-endian") << QByteArray("\xff\xfe" "a\0\xe9\0\r\0\n\0\x3c\xd8\xb5\xdf", 14)
                                          << QByteArray("\xff\xfe") << QByteArray("a\xc3\xa9\r\n\xf0\x9f\x8e\xb5");
    QTest::newRow("UTF-16 big-endian") << QByteArray("\xfe\xff\0a\0\xe9", 6) << QByteArray("\xfe\xff")
                                       << QByteArray("a\xc3\xa9");
    QTest::newRow("a mark alone") << QByteArray("\xff\xfe") << QByteArray("\xff\xfe") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray();
}

void TextFileTest::readAndWriteBack()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, mark);
    QFETCH(QByteArray, text);
    TextFile file;
    QVERIFY(textFileOf(bytes, file));
    QCOMPARE(file.mark, mark);
    QCOMPARE(file.text, text);
    QCOMPARE(encodedLike(file, file.text), bytes);
}

void TextFileTest::undecodableUtf16IsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("odd length") << QByteArray("\xff\xfe" "a\0b", 5);
    QTest::newRow("lone high surrogate") << QByteArray("\xff\xfe" "a\0\x3c\xd8", 6);
    QTest::newRow("lone low surrogate") << QByteArray("\xfe\xff\xdf\xb5\0a", 6);
}

void TextFileTest::undecodableUtf16IsRefused()
{
    QFETCH(QByteArray, bytes);
    TextFile file;
    QVERIFY(!textFileOf(bytes, file));
}

QTEST_GUILESS_MAIN(TextFileTest)
#include "tst_textfile.moc"
