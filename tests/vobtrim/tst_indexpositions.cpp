// Stages 1 and 4: reading positions, measuring entries, writing new positions.
#include "cutlist/cutlist.h"
#include "vobsub/linemarks.h"
#include "vobsub/indexfields.h"
#include "vobsub/indexpositions.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

class IndexPositionsTest : public QObject
{
    Q_OBJECT

private slots:
    void hexPositionOf_data();
    void hexPositionOf();
    void filePositionText_data();
    void filePositionText();
    void calculateSizes_data();
    void calculateSizes();
    void adjustFilePositions();
    void lineFormsThroughTheStages();

private:
    // A .sub of the given size in a fresh folder; returns its path.
    QString subOfSize(qint64 size);
    // Holds the .sub files that subOfSize writes; they are removed with the object.
    QTemporaryDir folder;
};

// Names the file by its size, so rows with equal sizes write the same file again.
QString IndexPositionsTest::subOfSize(qint64 size)
{
    const QString path = folder.filePath(QStringLiteral("movie%1.sub").arg(size));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(int(size), 'x')) != size)
        qFatal("can't write %s", qPrintable(path));
    return path;
}

// The field must hold hexadecimal digits only, in either case. A "0x" prefix, a sign, an inner
// blank or nothing at all reads as 0. 0x1A800 = 108544.
void IndexPositionsTest::hexPositionOf_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<qint64>("position");
    QTest::newRow("upper case") << QStringLiteral("00001A800") << qint64(108544);
    QTest::newRow("lower case") << QStringLiteral("00001a800") << qint64(108544);
    QTest::newRow("above 31 bits") << QStringLiteral("080000000") << qint64(0x80000000LL);
    QTest::newRow("nine digits full") << QStringLiteral("fffffffff") << qint64(68719476735LL);
    QTest::newRow("not hexadecimal") << QStringLiteral("zz") << qint64(0);
    QTest::newRow("own 0x") << QStringLiteral("0x800") << qint64(0);
    QTest::newRow("sign") << QStringLiteral("-800") << qint64(0);
    QTest::newRow("plus") << QStringLiteral("+800") << qint64(0);
    QTest::newRow("inner blank") << QStringLiteral("8 00") << qint64(0);
    QTest::newRow("empty") << QString() << qint64(0);
}

void IndexPositionsTest::hexPositionOf()
{
    QFETCH(QString, field);
    QFETCH(qint64, position);
    // Each field is put after a plain entry's key, because hexPositionOf reads it from a whole
    // line.
    QCOMPARE(::hexPositionOf(QStringLiteral("timestamp: 00:00:01:000, filepos: ") + field), position);
}

// Positions print as lowercase hexadecimal, padded with zeros to nine digits and longer when the
// value needs more. A negative value prints as its 64-bit two's complement, sixteen digits.
void IndexPositionsTest::filePositionText_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << QStringLiteral("000000000");
    QTest::newRow("2048") << qint64(2048) << QStringLiteral("000000800");
    QTest::newRow("108544") << qint64(108544) << QStringLiteral("00001a800");
    QTest::newRow("2^31") << qint64(0x80000000LL) << QStringLiteral("080000000");
    QTest::newRow("largest nine digits") << qint64(68719476735LL) << QStringLiteral("fffffffff");
    QTest::newRow("ten digits") << qint64(0x123456789aLL) << QStringLiteral("123456789a");
    QTest::newRow("largest position") << std::numeric_limits<qint64>::max() << QStringLiteral("7fffffffffffffff");
    QTest::newRow("below 0: its 64-bit two's complement") << qint64(-0x800) << QStringLiteral("fffffffffffff800");
}

void IndexPositionsTest::filePositionText()
{
    QFETCH(qint64, position);
    QFETCH(QString, text);
    QCOMPARE(::filePositionText(position), text);
}

void IndexPositionsTest::calculateSizes_data()
{
    QTest::addColumn<QString>("indexText");
    QTest::addColumn<qint64>("subSize");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF, indentation, final line end")
        << QStringLiteral("a\r\n  timestamp: 00:00:01:000, filepos: 000000000\r\n") << qint64(100)
        << QStringList{QStringLiteral("a"), QStringLiteral("timestamp: 00:00:01:000, filepos: 0, size: 100"), QString()};
    QTest::newRow("last entry reaches the end past comments")
        << QStringLiteral("timestamp: 00:01:10:500, filepos: 000000000\n"
                          "timestamp: 00:05:12:250, filepos: 000001000\n"
                          "# comment\n\n")
        << qint64(6144)
        << QStringList{QStringLiteral("timestamp: 00:01:10:500, filepos: 0, size: 4096"),
                       QStringLiteral("timestamp: 00:05:12:250, filepos: 4096, size: 2048"),
                       QStringLiteral("# comment"), QString(), QString()};
    // Lines between entries are kept but passed over when looking for the next position.
    QTest::newRow("lines between entries are passed over")
        << QStringLiteral("timestamp: 00:01:10:500, filepos: 000000000\n"
                          "# id: en, index: 0\n"
                          "\n"
                          "timestamp: 00:03:00:000, filepos: 000000800")
        << qint64(4096)
        << QStringList{QStringLiteral("timestamp: 00:01:10:500, filepos: 0, size: 2048"),
                       QStringLiteral("# id: en, index: 0"), QString(),
                       QStringLiteral("timestamp: 00:03:00:000, filepos: 2048, size: 2048")};
    QTest::newRow("no entries: only trimmed")
        << QStringLiteral(" size: 720x576 \r\n\tpalette: 000000\r\n") << qint64(10)
        << QStringList{QStringLiteral("size: 720x576"), QStringLiteral("palette: 000000"), QString()};
    // Two entries share one position. The first gets size 0, and the second runs to the end, 4096
    // - 2048.
    QTest::newRow("equal positions: size 0")
        << QStringLiteral("timestamp: 00:00:01:000, filepos: 000000800\n"
                          "timestamp: 00:00:02:000, filepos: 000000800")
        << qint64(4096)
        << QStringList{QStringLiteral("timestamp: 00:00:01:000, filepos: 2048, size: 0"),
                       QStringLiteral("timestamp: 00:00:02:000, filepos: 2048, size: 2048")};
}

void IndexPositionsTest::calculateSizes()
{
    QFETCH(QString, indexText);
    QFETCH(qint64, subSize);
    QFETCH(QStringList, lines);
    // subOfSize writes a real file, because calculateSizes takes the .sub's path.
    QCOMPARE(::calculateSizes(indexText, subOfSize(subSize)), lines);
}

// Turns sized entries back into the plain form and places each kept entry after the sizes of the
// kept entries before it; the old positions are ignored. Lines starting with '#' stay as they are
// and their size doesn't count, so the 300 bytes are skipped: 0, then 100 = 0x64, then 100 +
// 2147483648 = 0x80000064, a value past 31 bits.
void IndexPositionsTest::adjustFilePositions()
{
    const QStringList lines{
        QStringLiteral("size: 720x576"),
        QStringLiteral("timestamp: 00:00:01:000, filepos: 4096, size: 100"),
        QStringLiteral("#timestamp: 00:00:02:000, filepos: 4196, size: 300"),
        QStringLiteral("# comment, size: 77"),
        QStringLiteral("timestamp: 00:00:03:000, filepos: 4496, size: 2147483648"),
        QStringLiteral("timestamp: 00:00:04:000, filepos: 2147488144, size: 10"),
        QString(),
    };
    const QStringList expected{
        QStringLiteral("size: 720x576"),
        QStringLiteral("timestamp: 00:00:01:000, filepos: 000000000"),
        QStringLiteral("#timestamp: 00:00:02:000, filepos: 4196, size: 300"),
        QStringLiteral("# comment, size: 77"),
        QStringLiteral("timestamp: 00:00:03:000, filepos: 000000064"),
        QStringLiteral("timestamp: 00:00:04:000, filepos: 080000064"),
        QString(),
    };
    QCOMPARE(::adjustFilePositions(lines), expected);
}

// One index taken through the steps. The 6144 bytes give sizes of 2048 each. markUnneededLines
// puts '#' before the 3:00 entry, which lies in neither range. adjustFilePositions then places the
// 5:12.25 entry at 2048 = 0x800. The times stay unchanged in these steps.
void IndexPositionsTest::lineFormsThroughTheStages()
{
    const QString indexText = QStringLiteral("timestamp: 00:01:10:500, filepos: 000000000\n"
                                             "timestamp: 00:03:00:000, filepos: 000000800\n"
                                             "timestamp: 00:05:12:250, filepos: 000001000");
    const QStringList cutList{QStringLiteral("00:01:00:000-00:02:00:000"), QStringLiteral("00:05:00:000-00:05:30:000")};

    const QStringList sized = ::calculateSizes(indexText, subOfSize(6144));
    QCOMPARE(sized, (QStringList{QStringLiteral("timestamp: 00:01:10:500, filepos: 0, size: 2048"),
                                 QStringLiteral("timestamp: 00:03:00:000, filepos: 2048, size: 2048"),
                                 QStringLiteral("timestamp: 00:05:12:250, filepos: 4096, size: 2048")}));
    const QStringList marked = markUnneededLines(sized, cutList);
    QCOMPARE(marked, (QStringList{sized.at(0), QStringLiteral("#timestamp: 00:03:00:000, filepos: 2048, size: 2048"),
                                  sized.at(2)}));
    QCOMPARE(::adjustFilePositions(marked),
             (QStringList{QStringLiteral("timestamp: 00:01:10:500, filepos: 000000000"), marked.at(1),
                          QStringLiteral("timestamp: 00:05:12:250, filepos: 000000800")}));
}

QTEST_APPLESS_MAIN(IndexPositionsTest)
#include "tst_indexpositions.moc"
