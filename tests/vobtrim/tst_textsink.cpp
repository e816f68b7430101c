// A cut written to a file in blocks is the same cut as the one of its text in UTF-8, passed
// through as bytes and encoded whole: blocks split a multi-megabyte track at line ends,
// never inside a character.
#include "text/srt.h"
#include "textcutrun.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TextSinkTest : public QObject
{
    Q_OBJECT

private slots:
    void blocksMakeTheWholeCut_data();
    void blocksMakeTheWholeCut();
};

void TextSinkTest::blocksMakeTheWholeCut_data()
{
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<QString>("codec");
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xef\xbb\xbf") << QString();
    QTest::newRow("UTF-16 little-endian") << QByteArray("\xff\xfe") << QStringLiteral("UTF-16LE");
    QTest::newRow("UTF-16 big-endian") << QByteArray("\xfe\xff") << QStringLiteral("UTF-16BE");
}

void TextSinkTest::blocksMakeTheWholeCut()
{
    QFETCH(QByteArray, mark);
    QFETCH(QString, codec);
    // About 3 MB of text: cues of varied length with two- to four-byte characters.
    QByteArray utf8;
    for (int i = 0; i < 30000; ++i) {
        const int ms = i * 700;
        utf8 += QByteArray::number(i + 1) + "\r\n"
                + QString::asprintf("%02d:%02d:%02d,%03d --> %02d:%02d:%02d,%03d\r\n", ms / 3600000, ms / 60000 % 60,
                                    ms / 1000 % 60, ms % 1000, ms / 3600000, ms / 60000 % 60, (ms / 1000 + 1) % 60,
                                    ms % 1000).toLatin1()
                + QByteArray("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5 ").repeated(1 + i % 7) + "\r\n\r\n";
    }
    QByteArray bytes = mark;
    if (codec.isEmpty()) {
        bytes += utf8;
    } else {
        const QString text = QString::fromUtf8(utf8);
        for (const QChar c : text) {
            const char high = char(c.unicode() >> 8);
            const char low = char(c.unicode() & 0xff);
            bytes += codec == QLatin1String("UTF-16LE") ? QByteArray(1, low) + high : QByteArray(1, high) + low;
        }
    }
    QTemporaryDir folder;
    QFile input(folder.filePath(QStringLiteral("in.srt")));
    QVERIFY(input.open(QIODevice::WriteOnly) && input.write(bytes) == bytes.size());
    input.close();
    const QStringList cutList{QStringLiteral("00:00:10:000-00:02:00:000"), QStringLiteral("00:03:00:000-05:00:00:000")};

    const PreparedCut cut = prepareSrtCut(input.fileName(), cutList);
    QCOMPARE(int(cut.problem.kind), int(InputProblem::None));
    QFile output(folder.filePath(QStringLiteral("out.srt")));
    QVERIFY(output.open(QIODevice::WriteOnly));
    QVERIFY(cut.write(output));
    output.close();
    QVERIFY(output.open(QIODevice::ReadOnly));
    const QByteArray written = output.readAll();
    QVERIFY(written.size() > 2 * (1 << 20));

    // The same cut of the UTF-8 text without a mark, passed through as bytes, then
    // encoded whole.
    TextFile file;
    QVERIFY(textFileOf(bytes, file));
    const TextCut whole = cutThroughFile(utf8, cutList, ".srt");
    QCOMPARE(cut.kept, whole.kept);
    QVERIFY(written == encodedLike(file, whole.text));
}

QTEST_GUILESS_MAIN(TextSinkTest)
#include "tst_textsink.moc"
