// The start code search against a plain byte-by-byte search.
#include "startcodesearch.h"

#include <QByteArray>
#include <QtTest>

#include <random>

namespace {

// The first index >= from where `pattern` lies wholly before `end`, or -1.
int plainSearch(const QByteArray &bytes, int from, int end, const QByteArray &pattern)
{
    return bytes.left(end).indexOf(pattern, from);
}

const uchar *dataOf(const QByteArray &bytes)
{
    return reinterpret_cast<const uchar *>(bytes.constData());
}

QByteArray startCode(uchar suffix)
{
    return QByteArray::fromHex("000001") + char(suffix);
}

using Search = int (*)(const uchar *data, int from, int end, const StartCodePattern &pattern);

// Both searches, as rows of a column "search": the one used and the one for processors without
// wide vectors.
void addSearchRows()
{
    QTest::addColumn<quintptr>("search");
    QTest::newRow("used") << quintptr(&findStartCode);
    QTest::newRow("portable") << quintptr(&findStartCodePortably);
}

} // namespace

class StartCodeSearchTest : public QObject
{
    Q_OBJECT

private slots:
    // One start code at every position of a buffer longer than the search's chunks, so that it
    // lies at every place of a chunk and across chunk ends; the end cuts through it at each byte.
    void findsALoneStartCodeWherever_data() { addSearchRows(); }
    void findsALoneStartCodeWherever()
    {
        QFETCH(quintptr, search);
        const auto findStartCode = reinterpret_cast<Search>(search);
        for (int position = 0; position < 200; ++position) {
            QByteArray bytes(300, char(0xA5));
            bytes.replace(position, 4, startCode(0xB5));
            for (int end = position; end <= position + 5; ++end) {
                const int whole3 = end >= position + 3 ? position : -1;
                const int whole4 = end >= position + 4 ? position : -1;
                QCOMPARE(findStartCode(dataOf(bytes), 0, end, anyStartCode), whole3);
                QCOMPARE(findStartCode(dataOf(bytes), 0, end, startCodeWith(0xB5)), whole4);
            }
            QCOMPARE(findStartCode(dataOf(bytes), 0, 300, startCodeWith(0xB6)), -1);
            QCOMPARE(findStartCode(dataOf(bytes), position + 1, 300, anyStartCode), -1);
        }
    }

    // Dense streams of zeros, ones and suffix bytes: overlapping and near-miss codes
    // (00 00 00 01, 00 01, 00 00 02) from every start index.
    void agreesWithAPlainSearch_data()
    {
        QTest::addColumn<int>("seed");
        QTest::addColumn<quintptr>("search");
        for (int seed = 1; seed <= 12; ++seed) {
            QTest::addRow("seed %d", seed) << seed << quintptr(&findStartCode);
            QTest::addRow("seed %d, portable", seed) << seed << quintptr(&findStartCodePortably);
        }
    }
    void agreesWithAPlainSearch()
    {
        QFETCH(int, seed);
        QFETCH(quintptr, search);
        const auto findStartCode = reinterpret_cast<Search>(search);
        std::mt19937 random{quint32(seed)};
        const char alphabet[] = {0, 0, 0, 1, 2, char(0xB5), char(0x0D), char(0xFF)};
        QByteArray bytes(260, '\0');
        for (char &byte : bytes)
            byte = alphabet[random() % sizeof alphabet];
        for (int from = 0; from <= bytes.size(); ++from) {
            for (int end : {int(bytes.size()), int(bytes.size()) - 1, from + 70}) {
                end = qMin(end, int(bytes.size()));
                QCOMPARE(findStartCode(dataOf(bytes), from, end, anyStartCode),
                         plainSearch(bytes, from, end, QByteArray::fromHex("000001")));
                QCOMPARE(findStartCode(dataOf(bytes), from, end, startCodeWith(0xB5)),
                         plainSearch(bytes, from, end, startCode(0xB5)));
            }
        }
    }

    void findsNothingInZerosOrEmptyRanges()
    {
        const QByteArray zeros(1000, '\0');
        QCOMPARE(findStartCode(dataOf(zeros), 0, zeros.size(), anyStartCode), -1);
        QCOMPARE(findStartCode(dataOf(zeros), 0, zeros.size(), startCodeWith(0x0D)), -1);
        const QByteArray code = startCode(0x0D);
        QCOMPARE(findStartCode(dataOf(code), 0, 0, anyStartCode), -1);
        QCOMPARE(findStartCode(dataOf(code), 2, 4, anyStartCode), -1);
        QCOMPARE(findStartCode(dataOf(code), 0, 4, startCodeWith(0x0D)), 0);
    }
};

QTEST_APPLESS_MAIN(StartCodeSearchTest)
#include "tst_startcodesearch.moc"
