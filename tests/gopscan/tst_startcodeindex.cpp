// The searches that take start codes from an index made ahead, against a plain byte-by-byte
// search of the same bytes.
#include "scan/startcodeindex.h"

#include "densestartcodes.h"

#include <QByteArray>
#include <QtTest>

#include <limits>
#include <random>

class StartCodeIndexTest : public QObject
{
    Q_OBJECT

private slots:
    // Dense start codes of every value, the index beginning at the range's start, inside it,
    // right after a start code's first bytes, at the bytes' end, or nowhere: each search finds
    // from every start to ends that cut through the last codes what a plain search finds, the
    // codes before the index in the bytes and the others in the index.
    void indexedSearchesFindWhatAPlainSearchFinds_data()
    {
        QTest::addColumn<int>("seed");
        QTest::addColumn<int>("capacity");
        for (int seed = 1; seed <= 5; ++seed) {
            for (int capacity : {1, 3, 64})
                QTest::addRow("seed %d, %d at a time", seed, capacity) << seed << capacity;
        }
    }
    void indexedSearchesFindWhatAPlainSearchFinds()
    {
        QFETCH(int, seed);
        QFETCH(int, capacity);
        std::mt19937 random{quint32(seed)};
        const QByteArray bytes =
            denseStartCodes(random, 500, 90, [&] { return uchar(0xB5 - random() % 2); });
        const int size = bytes.size();
        StartCodeValues values;
        QList<int> inSet{0x00, 0xB3, 0xB5, 0xB8};
        for (int value : inSet)
            values.contains[size_t(value)] = true;
        const int firstCode = bytes.indexOf(startCode(0).left(3));
        for (int indexFrom : {0, 1, 2, 3, firstCode + 1, firstCode + 2, 131, size / 2, size - 3,
                              size, std::numeric_limits<int>::max()}) {
            StartCodeIndex index;
            if (indexFrom <= size)
                indexStartCodes(index, dataOf(bytes), indexFrom, size);
            for (int from = 0; from <= size; from += 7) {
                for (int end : {size, size - 1, size - 2, from + 3, from + 70, from + 200}) {
                    end = qMin(end, size);
                    const QByteArray where = "index from " + QByteArray::number(indexFrom)
                                             + ", from " + QByteArray::number(from) + " to "
                                             + QByteArray::number(end);
                    for (int suffix : {-1, 0xB5}) {
                        const StartCodePattern pattern =
                            suffix < 0 ? anyStartCode : startCodeWith(uchar(suffix));
                        const QList<int> found = foundByCalls(
                            [&](int at, int *into, int most) {
                                return findStartCodesIndexed(dataOf(bytes), index, at, end,
                                                             pattern, into, most);
                            },
                            from, capacity);
                        QVERIFY2(found == plainStartCodes(bytes, from, end, suffix),
                                 where.constData());
                    }
                    QList<int> expectedAmong;
                    for (int at : plainStartCodes(bytes, from, end, -1)) {
                        if (at + 4 <= end && inSet.contains(uchar(bytes.at(at + 3))))
                            expectedAmong << at;
                    }
                    const QList<int> among = foundByCalls(
                        [&](int at, int *into, int most) {
                            return findStartCodesAmongIndexed(dataOf(bytes), index, at, end,
                                                              values, into, most);
                        },
                        from, capacity);
                    QVERIFY2(among == expectedAmong, where.constData());
                    for (int below : {0x02, 0xB0, 0xB5}) {
                        int expectedLast = -1;
                        for (int at : plainStartCodes(bytes, from, end, -1)) {
                            const uchar value = at + 4 <= end ? uchar(bytes.at(at + 3)) : 0;
                            if (value >= 1 && value < below)
                                expectedLast = at;
                        }
                        QVERIFY2(findLastStartCodeBelowIndexed(dataOf(bytes), index, from, end,
                                                               below)
                                     == expectedLast,
                                 where.constData());
                    }
                }
            }
        }
    }

    // The index holds every start code from its start, with the byte after it, and 0 for that
    // byte where it lies past the indexed bytes.
    void indexHoldsEveryStartCodeWithItsValue()
    {
        const QByteArray bytes = QByteArray::fromHex("00000001b5" "a5a5" "000001" "00000001"
                                                     "09" "0000" "000001");
        StartCodeIndex index;
        indexStartCodes(index, dataOf(bytes), 2, bytes.size());
        QCOMPARE(index.from, 2);
        QCOMPARE(index.positions, std::vector<int>({7, 11, 17}));
        QCOMPARE(index.values, std::vector<uchar>({0x00, 0x09, 0x00}));
        indexStartCodes(index, dataOf(bytes), 0, 14);
        QCOMPARE(index.positions, std::vector<int>({1, 7, 11}));
        QCOMPARE(index.values, std::vector<uchar>({0xB5, 0x00, 0x00}));
    }
};

QTEST_APPLESS_MAIN(StartCodeIndexTest)
#include "tst_startcodeindex.moc"
