// Text track encodings: the mark and the text readers see, and the way back to the bytes.
#include "text/textfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TextFileTest : public QObject
{
    Q_OBJECT

private slots:
    void readAndWriteBack_data();
    void readAndWriteBack();
    void undecodableUtf16IsRefused_data();
    void undecodableUtf16IsRefused();
    void aFileIsReadWhole_data();
    void aFileIsReadWhole();
};

// The mark is kept apart from the text, and the text is what the readers get. Encoding the text
// like the file must give back the original bytes exactly.
void TextFileTest::readAndWriteBack_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<QByteArray>("text"); // what the readers see

    QTest::newRow("UTF-8 without mark") << QByteArray("caf\xc3\xa9\r\n") << QByteArray() << QByteArray("caf\xc3\xa9\r\n");
    QTest::newRow("UTF-8 with mark") << QByteArray("\xef\xbb\xbf" "a\n") << QByteArray("\xef\xbb\xbf") << QByteArray("a\n");
    // Bytes that are not valid UTF-8 and have no mark pass through unchanged in both directions.
    QTest::newRow("8-bit text as bytes") << QByteArray("caf\xe9\n") << QByteArray() << QByteArray("caf\xe9\n");
    // After the little-endian mark, the surrogate pair in the last four bytes becomes one
    // four-byte UTF-8 sequence, and the CR LF pair is kept as it is.
    QTest::newRow("UTF-16 little-endian") << QByteArray("\xff\xfe" "a\0\xe9\0\r\0\n\0\x3c\xd8\xb5\xdf", 14)
                                          << QByteArray("\xff\xfe") << QByteArray("a\xc3\xa9\r\n\xf0\x9f\x8e\xb5");
    QTest::newRow("UTF-16 big-endian") << QByteArray("\xfe\xff\0a\0\xe9", 6) << QByteArray("\xfe\xff")
                                       << QByteArray("a\xc3\xa9");
    // A file holding only a mark gives empty text, and writing it back restores the mark.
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
    // Three bytes after the mark cannot form whole 16-bit units.
    QTest::newRow("odd length") << QByteArray("\xff\xfe" "a\0b", 5);
    // The high surrogate is the last unit, so it has no low surrogate to pair with.
    QTest::newRow("lone high surrogate") << QByteArray("\xff\xfe" "a\0\x3c\xd8", 6);
    // Big-endian, with a low surrogate appearing first without a high one before it.
    QTest::newRow("lone low surrogate") << QByteArray("\xfe\xff\xdf\xb5\0a", 6);
}

void TextFileTest::undecodableUtf16IsRefused()
{
    QFETCH(QByteArray, bytes);
    TextFile file;
    QVERIFY(!textFileOf(bytes, file));
}

void TextFileTest::aFileIsReadWhole_data()
{
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<int>("size"); // of the whole file
    // Files of 2 MiB and more are read into a buffer aligned to large pages.
    const int large = 2 << 20;
    // Each size is tried with and without a UTF-8 mark, so the mark's three bytes are counted
    // within the file size.
    for (const QByteArray &mark : {QByteArray(), QByteArray("\xef\xbb\xbf")}) {
        const QByteArray name = mark.isEmpty() ? "no mark, " : "UTF-8 mark, ";
        QTest::newRow(name + "small") << mark << 1000;
        QTest::newRow(name + "one byte under 2 MiB") << mark << large - 1;
        QTest::newRow(name + "2 MiB") << mark << large;
        QTest::newRow(name + "one byte over 2 MiB") << mark << large + 1;
        QTest::newRow(name + "5 MiB and 7 bytes") << mark << 5 * (1 << 20) + 7;
    }
}

void TextFileTest::aFileIsReadWhole()
{
    QFETCH(QByteArray, mark);
    QFETCH(int, size);
    // Every byte differs from its neighbours, so a shifted or cut text shows.
    QByteArray text(size - mark.size(), Qt::Uninitialized);
    for (int i = 0; i < text.size(); ++i)
        text[i] = char('a' + (i * 7 + i / 26) % 26);
    QTemporaryDir folder;
    QFile input(folder.filePath(QStringLiteral("in.srt")));
    QVERIFY(input.open(QIODevice::WriteOnly) && input.write(mark + text) == size);
    input.close();

    TextFile file;
    QVERIFY(readTextFile(input.fileName(), file));
    QCOMPARE(file.mark, mark);
    QCOMPARE(file.text.size(), text.size());
    QVERIFY(file.text == text);
}

QTEST_GUILESS_MAIN(TextFileTest)
#include "tst_textfile.moc"
