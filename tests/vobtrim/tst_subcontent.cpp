// Stage 3: the cut .sub is exactly the kept entries' bytes, streamed in blocks.
#include "vobsub/subcontent.h"

#include <QBuffer>
#include <QTest>

namespace {

// Larger than the copy block, so ranges cross block boundaries.
const int inputSize = 3 * 1024 * 1024 + 123;

// Fills the input with a pattern that changes with the position, so bytes taken from a wrong
// offset don't match the expected ones.
QByteArray inputData()
{
    QByteArray data(inputSize, Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i)
        data[i] = char((i * 7) ^ (i >> 11));
    return data;
}

// Builds an index line whose filepos and size are written in decimal after the given prefix.
QString sizedEntry(qint64 position, qint64 size, const char *prefix = "timestamp: 00:00:01:000")
{
    return QString::fromLatin1(prefix) + QStringLiteral(", filepos: %1, size: %2").arg(position).arg(size);
}

// A device that claims more bytes than it can deliver.
class ShortBuffer : public QBuffer
{
public:
    using QBuffer::QBuffer;
    // Reports 1000 bytes more than the buffer holds, so a read up to the reported size comes up
    // short.
    qint64 size() const override { return QBuffer::size() + 1000; }
};

} // namespace

// Each pair is a position and a length.
typedef QVector<QPair<int, int>> Ranges;

class SubContentTest : public QObject
{
    Q_OBJECT

private slots:
    void collectSubContent_data();
    void collectSubContent();
    void failedWrite();
    void failedRead();
};

void SubContentTest::collectSubContent_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Ranges>("ranges"); // what QByteArray::mid takes, in order

    QTest::newRow("first and third of three")
        << QStringList{sizedEntry(0, 2048), QStringLiteral("#") + sizedEntry(2048, 2048), sizedEntry(4096, 2048)}
        << Ranges{{0, 2048}, {4096, 2048}};
    // The three entries touch: 1000 + 1048576 = 1049576 and 1049576 + 1048576 = 2098152, so they
    // form one run of 2 * 1048576 + 5 = 2097157 bytes.
    QTest::newRow("neighbours across blocks")
        << QStringList{sizedEntry(1000, 1048576), sizedEntry(1049576, 1048576), sizedEntry(2098152, 5)}
        << Ranges{{1000, 2097157}};
    QTest::newRow("one range of several blocks") << QStringList{sizedEntry(3, inputSize - 10)}
                                                 << Ranges{{3, inputSize - 10}};
    // Only 100 bytes lie before the end, so the 1000-byte entry gives just those 100.
    QTest::newRow("cut at the end") << QStringList{sizedEntry(inputSize - 100, 1000)} << Ranges{{inputSize - 100, 100}};
    // Entries starting at or after the end give nothing, and so does a size of 0.
    QTest::newRow("at or past the end, size 0: nothing")
        << QStringList{sizedEntry(inputSize, 10), sizedEntry(inputSize + 1, 10), sizedEntry(50, 0)} << Ranges{};
    QTest::newRow("headers, comments, empty lines: nothing")
        << QStringList{QStringLiteral("size: 720x576"), QStringLiteral("# filepos: 0, size: 99"), QString()} << Ranges{};
    // The text before filepos is not checked: "timestamps" counts as well as "timestamp:".
    QTest::newRow("any timestamp prefix counts")
        << QStringList{sizedEntry(10, 20, "timestamps 00:00:01:000")} << Ranges{{10, 20}};
    QTest::newRow("index order, not file order")
        << QStringList{sizedEntry(5000, 10), sizedEntry(100, 10)} << Ranges{{5000, 10}, {100, 10}};
    // The prefix's own "filepos: 5" is ignored; the entry's ", filepos: 10" gives the position.
    QTest::newRow("position is the field stage 1 wrote, not an earlier filepos")
        << QStringList{sizedEntry(10, 20, "timestamp: 00:00:01:000, was filepos: 5")} << Ranges{{10, 20}};
    // An unreadable filepos reads as 0, so that entry still copies 7 bytes from the start; an
    // unreadable size reads as 0, so the other copies nothing.
    QTest::newRow("unreadable numbers read as 0")
        << QStringList{QStringLiteral("timestamp: 00:00:01:000, filepos: x, size: 7"),
                       QStringLiteral("timestamp: 00:00:01:000, filepos: 9, size: y")}
        << Ranges{{0, 7}};
}

void SubContentTest::collectSubContent()
{
    QFETCH(QStringList, lines);
    QFETCH(Ranges, ranges);
    QByteArray data = inputData();
    QByteArray expected;
    // mid stops at the end of the data, as the expected copy must.
    for (const auto &range : qAsConst(ranges))
        expected += data.mid(range.first, range.second);

    QBuffer input(&data);
    QByteArray written;
    QBuffer output(&written);
    QVERIFY(input.open(QIODevice::ReadOnly));
    QVERIFY(output.open(QIODevice::WriteOnly));
    // The free function, not the slot of the same name.
    QVERIFY(::collectSubContent(input, output, lines));
    QCOMPARE(written.size(), expected.size());
    QVERIFY(written == expected);
}

void SubContentTest::failedWrite()
{
    QByteArray data = inputData();
    QBuffer input(&data);
    QByteArray written;
    QBuffer output(&written);
    QVERIFY(input.open(QIODevice::ReadOnly));
    // The output is opened read-only, so any write to it fails.
    QVERIFY(output.open(QIODevice::ReadOnly));
    QVERIFY(!::collectSubContent(input, output, QStringList{sizedEntry(0, 100)}));
    // Nothing to copy: nothing to fail.
    QVERIFY(::collectSubContent(input, output, QStringList{sizedEntry(0, 0)}));
}

void SubContentTest::failedRead()
{
    QByteArray data("0123456789");
    // The buffer reports 1010 bytes and holds 10.
    ShortBuffer input(&data);
    QByteArray written;
    QBuffer output(&written);
    QVERIFY(input.open(QIODevice::ReadOnly));
    QVERIFY(output.open(QIODevice::WriteOnly));
    // The entry asks for bytes 5 to 105, within the reported 1010, so the copy must read past the
    // 10 held bytes and fails; in "cut at the end" a true size stops the copy short without
    // failing.
    QVERIFY(!::collectSubContent(input, output, QStringList{sizedEntry(5, 100)}));
}

QTEST_APPLESS_MAIN(SubContentTest)
#include "tst_subcontent.moc"
