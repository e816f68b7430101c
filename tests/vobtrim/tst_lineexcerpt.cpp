// The excerpt of an input line in a refusal line: at most 80 characters (not bytes), then
// "...", with every character a terminal could act on shown as \xNN of its UTF-8 bytes.
#include "output/lineexcerpt.h"
#include "vobsub/indexcheck.h"

#include <QTest>

// lineExcerpt is checked on raw bytes and on decoded text, and the excerpt is checked inside an
// index problem.
class LineExcerptTest : public QObject
{
    Q_OBJECT

private slots:
    void bytes_data();
    void bytes();
    void decodedLine_data();
    void decodedLine();
    void indexProblemShowsTheExcerpt();
};

void LineExcerptTest::bytes_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("shown");

    const QByteArray eighty(80, 'a');
    const QByteArray e("\xc3\xa9");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("80 characters whole") << eighty << QString::fromLatin1(eighty);
    QTest::newRow("81 characters cut") << eighty + 'b' << QString::fromLatin1(eighty) + QStringLiteral("...");
    // The cut counts characters, not bytes: 81 two-byte characters keep 80 of them, which is 160
    // bytes.
    QTest::newRow("81 two-byte characters cut after 80")
        << e.repeated(81) << QString::fromUtf8(e.repeated(80)) + QStringLiteral("...");
    // The length 9 is given because the data holds a NUL, which would otherwise end the literal
    // early.
    QTest::newRow("escape, bell, tab, NUL, DEL")
        << QByteArray("\x1b[2Ja\x07\t\0\x7f", 9) << QStringLiteral("\\x1B[2Ja\\x07\\x09\\x00\\x7F");
    // Each NUL counts as one character toward the 80, though it is shown as four.
    QTest::newRow("80 NULs of many") << QByteArray(1000, '\0') << QStringLiteral("\\x00").repeated(80) + QStringLiteral("...");
    QTest::newRow("printable UTF-8 stays") << QByteArray("\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80")
                                           << QStringLiteral("\u00e9t\u00e9 \u20ac \U0001F600");
    QTest::newRow("a C1 control and a direction override as their bytes")
        << QByteArray("a\xc2\x85" "b\xe2\x80\xae" "c") << QStringLiteral("a\\xC2\\x85b\\xE2\\x80\\xAEc");
    // Bytes that don't form valid UTF-8, including a sequence cut short at the end, are escaped
    // one byte at a time.
    QTest::newRow("bytes of no UTF-8, one by one")
        << QByteArray("\xe9t\xe9 \xc0\xaf \xed\xa0\x80 \xe2\x82") << QStringLiteral("\\xE9t\\xE9 \\xC0\\xAF \\xED\\xA0\\x80 \\xE2\\x82");
}

void LineExcerptTest::bytes()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, shown);
    QCOMPARE(lineExcerpt(line.constData(), line.size()), shown);
}

void LineExcerptTest::decodedLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");

    const QString face = QStringLiteral("\U0001F600");
    QTest::newRow("short") << QStringLiteral("timestamp: x") << QStringLiteral("timestamp: x");
    QTest::newRow("long") << QString(500, QLatin1Char('x')) << QString(80, QLatin1Char('x')) + QStringLiteral("...");
    // A character outside the BMP takes two UTF-16 units but counts as one character, so 80 of
    // them fit whole.
    QTest::newRow("80 characters of two units each") << face.repeated(80) << face.repeated(80);
    QTest::newRow("81 characters of two units each") << face.repeated(81) << face.repeated(80) + QStringLiteral("...");
    QTest::newRow("control characters") << QStringLiteral("a\tb\u001b") << QStringLiteral("a\\x09b\\x1B");
}

void LineExcerptTest::decodedLine()
{
    QFETCH(QString, line);
    QFETCH(QString, shown);
    QCOMPARE(lineExcerpt(QStringView(line)), shown);
}

void LineExcerptTest::indexProblemShowsTheExcerpt()
{
    const QString line = QStringLiteral("timestamp: \u001b[2J") + QString(100, QLatin1Char('0'));
    const IndexProblem problem = indexProblemAt(IndexProblem::Unreadable, 4, line);
    QCOMPARE(problem.lineNumber, 5);
    // The escape counts as one character though it is shown as four. "timestamp: " (11), the
    // escape (1) and "[2J" (3) make 15 characters, which leaves 65 zeros before the cut at 80.
    QCOMPARE(problem.text, QStringLiteral("timestamp: \\x1B[2J") + QString(65, QLatin1Char('0')) + QStringLiteral("..."));
}

QTEST_GUILESS_MAIN(LineExcerptTest)
#include "tst_lineexcerpt.moc"
