// The start code search against a plain byte-by-byte search.
#include "scan/startcodesearch.h"

#include "densestartcodes.h"

#include <QByteArray>
#include <QtTest>

#include <random>
#include <utility>
#include <vector>

namespace {

// The first index >= from where `pattern` lies wholly before `end`, or -1.
int plainSearch(const QByteArray &bytes, int from, int end, const QByteArray &pattern)
{
    return bytes.left(end).indexOf(pattern, from);
}

using MultipleSearch = int (*)(const uchar *data, int from, int end,
                               const StartCodePattern &pattern, int *found, int capacity);

// The first start code `search` finds, or -1: a search for one at a time.
int firstFound(MultipleSearch search, const uchar *data, int from, int end,
               const StartCodePattern &pattern)
{
    int found;
    return search(data, from, end, pattern, &found, 1) == 1 ? found : -1;
}

int findStartCode(const uchar *data, int from, int end, const StartCodePattern &pattern)
{
    return firstFound(&findStartCodes, data, from, end, pattern);
}

// Both searches, as rows of a column "search": the one used and the one for processors without
// wide vectors.
void addSearchRows()
{
    QTest::addColumn<quintptr>("search");
    QTest::newRow("used") << quintptr(&findStartCodes);
    QTest::newRow("portable") << quintptr(&findStartCodesPortably);
}

// Every start code that repeated calls of `search` find in bytes[from, end).
QList<int> foundByCalls(MultipleSearch search, const QByteArray &bytes, int from, int end,
                        const StartCodePattern &pattern, int capacity)
{
    return ::foundByCalls(
        [&](int at, int *found, int most) {
            return search(dataOf(bytes), at, end, pattern, found, most);
        },
        from, capacity);
}

// Columns for the searches for many start codes: which one, and how many a call may find.
void addMultipleSearchColumns()
{
    QTest::addColumn<quintptr>("search");
    QTest::addColumn<int>("capacity");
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
        const auto findStartCode = [search](const uchar *data, int from, int end,
                                            const StartCodePattern &pattern) {
            return firstFound(reinterpret_cast<MultipleSearch>(search), data, from, end, pattern);
        };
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
            QTest::addRow("seed %d", seed) << seed << quintptr(&findStartCodes);
            QTest::addRow("seed %d, portable", seed) << seed << quintptr(&findStartCodesPortably);
        }
    }
    void agreesWithAPlainSearch()
    {
        QFETCH(int, seed);
        QFETCH(quintptr, search);
        const auto findStartCode = [search](const uchar *data, int from, int end,
                                            const StartCodePattern &pattern) {
            return firstFound(reinterpret_cast<MultipleSearch>(search), data, from, end, pattern);
        };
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

    // Start codes placed where the wide search's 64-byte chunks and the range's ends cut them:
    // each is found once, in order, and only when it lies wholly inside the range.
    void findsEveryStartCodeInOrder_data()
    {
        addMultipleSearchColumns();
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("end");
        const QList<QPair<const char *, QList<int>>> layouts = {
            {"none", {}},
            {"at the front", {0}},
            {"across the first chunk's end", {61, 62, 63}},
            {"first in the second chunk", {64}},
            {"across the second chunk's end", {126, 131}},
            {"3-byte codes back to back", {10, 13, 16, 60, 63, 190, 193}},
            {"back to back", {10, 14, 18, 22, 26, 30, 34, 38, 42, 46, 50, 54, 58, 62, 66}},
            {"at the end", {196}},
            {"cut by the end", {197}},
            {"cut by the end after one", {3, 198}},
        };
        for (const auto &layout : layouts) {
            for (int capacity : {1, 2, 3, 64}) {
                for (const auto &[name, search] :
                     {std::pair<const char *, quintptr>{"used", quintptr(&findStartCodes)},
                      {"portable", quintptr(&findStartCodesPortably)}}) {
                    for (int from : {0, 1, 63}) {
                        QTest::addRow("%s, %s, %d at a time, from %d", layout.first, name,
                                      capacity, from)
                            << search << capacity << layout.second << from << 200;
                    }
                }
            }
        }
    }
    void findsEveryStartCodeInOrder()
    {
        QFETCH(quintptr, search);
        QFETCH(int, capacity);
        QFETCH(QList<int>, positions);
        QFETCH(int, from);
        QFETCH(int, end);
        QByteArray bytes(end, char(0xA5));
        for (int position : positions)
            bytes.replace(position, qMin(4, end - position), startCode(0xB6).left(end - position));
        const auto multiple = reinterpret_cast<MultipleSearch>(search);
        QCOMPARE(foundByCalls(multiple, bytes, from, end, anyStartCode, capacity),
                 plainStartCodes(bytes, from, end, -1));
        QCOMPARE(foundByCalls(multiple, bytes, from, end, startCodeWith(0xB6), capacity),
                 plainStartCodes(bytes, from, end, 0xB6));
        QCOMPARE(foundByCalls(multiple, bytes, from, end, startCodeWith(0xB5), capacity),
                 QList<int>());
    }

    // Dense streams with overlapping and near-miss codes, from every start index and to ends that
    // cut through the last codes.
    void findsWhatAPlainSearchFinds_data()
    {
        addMultipleSearchColumns();
        QTest::addColumn<int>("seed");
        for (int seed = 1; seed <= 6; ++seed) {
            const QByteArray name = "seed " + QByteArray::number(seed);
            for (int capacity : {1, 3, 64}) {
                QTest::addRow("%s, used, %d at a time", name.constData(), capacity)
                    << quintptr(&findStartCodes) << capacity << seed;
                QTest::addRow("%s, portable, %d at a time", name.constData(), capacity)
                    << quintptr(&findStartCodesPortably) << capacity << seed;
            }
        }
    }
    void findsWhatAPlainSearchFinds()
    {
        QFETCH(quintptr, search);
        QFETCH(int, capacity);
        QFETCH(int, seed);
        const auto multiple = reinterpret_cast<MultipleSearch>(search);
        std::mt19937 random{quint32(seed)};
        const char alphabet[] = {0, 0, 0, 1, 2, char(0xB5), char(0x0D), char(0xFF)};
        QByteArray bytes(330, '\0');
        for (char &byte : bytes)
            byte = alphabet[random() % sizeof alphabet];
        for (int from = 0; from <= bytes.size(); ++from) {
            for (int end : {int(bytes.size()), int(bytes.size()) - 1, from + 70, from + 130}) {
                end = qMin(end, int(bytes.size()));
                QCOMPARE(foundByCalls(multiple, bytes, from, end, anyStartCode, capacity),
                         plainStartCodes(bytes, from, end, -1));
                QCOMPARE(foundByCalls(multiple, bytes, from, end, startCodeWith(0xB5), capacity),
                         plainStartCodes(bytes, from, end, 0xB5));
            }
        }
    }

    // Start codes of every value, some of a set, packed densely and cut by the range's ends and
    // by the ends of 64-byte and 128-byte stretches: those of the set's values are found, in
    // order, as a plain search finds them; the others are passed over. The set's values are
    // drawn from all values, or (as MPEG-2's above its slices, VC-1's above its fields) from
    // 00 and those at or above a lowest one.
    void findsTheStartCodesOfASetOfValues_data()
    {
        addMultipleSearchColumns();
        QTest::addColumn<int>("seed");
        QTest::addColumn<int>("lowest");
        for (int lowest : {0, 0x02, 0x0D, 0xB3, 0xFF}) {
            for (int seed = 1; seed <= 6; ++seed) {
                const QByteArray name =
                    "seed " + QByteArray::number(seed) + ", lowest " + QByteArray::number(lowest, 16);
                for (int capacity : {1, 3, 64}) {
                    QTest::addRow("%s, used, %d at a time", name.constData(), capacity)
                        << quintptr(&findStartCodesAmong) << capacity << seed << lowest;
                    QTest::addRow("%s, portable, %d at a time", name.constData(), capacity)
                        << quintptr(&findStartCodesAmongPortably) << capacity << seed << lowest;
                }
            }
        }
    }
    void findsTheStartCodesOfASetOfValues()
    {
        using AmongSearch = int (*)(const uchar *data, int from, int end,
                                    const StartCodeValues &values, int *found, int capacity);
        QFETCH(quintptr, search);
        QFETCH(int, capacity);
        QFETCH(int, seed);
        QFETCH(int, lowest);
        const auto among = reinterpret_cast<AmongSearch>(search);
        std::mt19937 random{quint32(seed)};
        // Each value in the set by chance, as the values of MPEG-2 pictures among its slices.
        StartCodeValues values;
        QList<int> inSet;
        for (int value = 0; value < 256; ++value) {
            const bool drawn = value == 0 || value >= lowest;
            values.contains[size_t(value)] = drawn && (value == lowest || random() % 4 == 0);
            if (values.contains[size_t(value)])
                inSet << value;
        }
        // Start codes 0 to 12 bytes apart.
        const QByteArray bytes = denseStartCodes(random, 400, 12, [&] {
            return uchar(inSet[int(random() % uint(inSet.size()))]);
        });
        for (int from = 0; from <= bytes.size(); ++from) {
            for (int end : {int(bytes.size()), int(bytes.size()) - 1, from + 70, from + 131,
                            from + 200}) {
                end = qMin(end, int(bytes.size()));
                QList<int> expected;
                for (int index = from; index + 4 <= end; ++index) {
                    if (bytes.at(index) == 0 && bytes.at(index + 1) == 0 && bytes.at(index + 2) == 1
                        && inSet.contains(uchar(bytes.at(index + 3))))
                        expected << index;
                }
                const QList<int> all = foundByCalls(
                    [&](int at, int *found, int most) {
                        return among(dataOf(bytes), at, end, values, found, most);
                    },
                    from, capacity);
                QCOMPARE(all, expected);
            }
        }
    }

    // Backwards, for the last start code of a value from 01 up to below a bound (MPEG-2's last
    // slice): dense start codes of every value, near misses and zero runs, from every start
    // index and to ends that cut through the last codes, as a plain search from the end finds it.
    void findsTheLastStartCodeBelowAValue_data()
    {
        QTest::addColumn<quintptr>("search");
        QTest::addColumn<int>("seed");
        QTest::addColumn<int>("below");
        for (int below : {0x02, 0x0D, 0xB0}) {
            for (int seed = 1; seed <= 6; ++seed) {
                QTest::addRow("seed %d, below %x, used", seed, below)
                    << quintptr(&findLastStartCodeBelow) << seed << below;
                QTest::addRow("seed %d, below %x, portable", seed, below)
                    << quintptr(&findLastStartCodeBelowPortably) << seed << below;
            }
        }
    }
    void findsTheLastStartCodeBelowAValue()
    {
        using LastSearch = int (*)(const uchar *data, int from, int end, int below);
        QFETCH(quintptr, search);
        QFETCH(int, seed);
        QFETCH(int, below);
        const auto findLast = reinterpret_cast<LastSearch>(search);
        std::mt19937 random{quint32(seed)};
        // Start codes 0 to 150 bytes apart, some far enough apart for whole 64-byte tests.
        const QByteArray bytes = denseStartCodes(random, 600, 150, [&] {
            return uchar(1 + random() % uint(below - 1));
        });
        for (int from = 0; from <= bytes.size(); from += 3) {
            for (int end : {int(bytes.size()), int(bytes.size()) - 1, from + 3, from + 70,
                            from + 131, from + 300}) {
                end = qMin(end, int(bytes.size()));
                int expected = -1;
                for (int index = end - 4; index >= from && expected < 0; --index) {
                    const uchar value = uchar(bytes.at(index + 3));
                    if (bytes.at(index) == 0 && bytes.at(index + 1) == 0 && bytes.at(index + 2) == 1
                        && value >= 1 && value < below)
                        expected = index;
                }
                QCOMPARE(findLast(dataOf(bytes), from, end, below), expected);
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
