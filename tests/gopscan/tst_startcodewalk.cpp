// The walk over the start codes of a stream read in blocks, against a byte-by-byte walk over the
// whole stream at once.
#include "scan/blockscan.h"
#include "formats/examiners.h"

#include "testinputs.h"

#include <QtTest>

#include <random>

namespace {

// What a format examines: the start code searched, how many bytes from its first one are
// examined, and where the next search starts (that many bytes after the start code's first).
struct Walk
{
    StartCodePattern pattern;
    int examinedLength;
    int advance;
};

// The index of each start code examined, walking the whole stream byte by byte: the first
// whole start code from the current index, examined if its examined bytes are all there.
QList<qint64> plainWalk(const QByteArray &bytes, const Walk &walk)
{
    QList<qint64> examined;
    int from = 0;
    for (;;) {
        int position = from;
        const int length = walk.pattern.length;
        while (position + length <= bytes.size()
               && !(bytes[position] == 0 && bytes[position + 1] == 0 && bytes[position + 2] == 1
                    && (length == 3 || uchar(bytes[position + 3]) == walk.pattern.suffix)))
            ++position;
        if (position + qMax(length, walk.examinedLength) > bytes.size())
            return examined;
        examined << position;
        from = position + walk.advance;
    }
}

// Records the stream index of each start code it is given.
class Recorder : public StartCodeWalk<Recorder>
{
public:
    Recorder(const SearchBuffer *&buffer, int advance) : m_buffer(buffer), m_advance(advance) {}

    int takeUnit(const uchar *data, int position)
    {
        // The examined bytes are all there and are the start code.
        if (data[position] != 0 || data[position + 1] != 0 || data[position + 2] != 1)
            examined << -1;
        examined << m_buffer->bytesRead() - m_buffer->end() + position;
        return position + m_advance;
    }
    qint64 finish() override { return 0; }

    QList<qint64> examined;

private:
    const SearchBuffer *&m_buffer;
    int m_advance;
};

QList<qint64> walkInBlocks(const QByteArray &bytes, const Walk &walk, int block)
{
    MemoryInput input(bytes);
    ProgressLine progress("x", false);
    const SearchBuffer *current = nullptr;
    Recorder recorder(current, walk.advance);
    BlockScan scan(input, {block, 1}, progress);
    while (scan.next()) {
        current = &scan.buffer();
        recorder.countUnits(scan.buffer(), walk.pattern, walk.examinedLength);
    }
    if (scan.end() != ScanEnd::Completed)
        return {-2};
    return recorder.examined;
}

// The walks of the formats: H.264 (a unit consumed through its lead byte), H.265 (the search
// resuming right after the start code), MPEG-2 (the structure byte three bytes after the start
// code), and the start code counters.
const QList<QPair<const char *, Walk>> walks = {
    {"3 bytes, 5 examined, on after 5", {anyStartCode, 5, 5}},
    {"3 bytes, 6 examined, on after 3", {anyStartCode, 6, 3}},
    {"3 bytes, 5 examined, on after 1", {anyStartCode, 5, 1}},
    {"4 bytes, 7 examined, on after 4", {startCodeWith(0xB5), 7, 4}},
    {"4 bytes, 4 examined, on after 4", {startCodeWith(0xB5), 4, 4}},
};

} // namespace

Q_DECLARE_METATYPE(StartCodePattern)

class ExamineStartCodesTest : public QObject
{
    Q_OBJECT

private slots:
    // A start code and its examined bytes split by a block boundary after each of their bytes,
    // another right behind it, and one cut by the end of the stream: each examined once, in
    // order, as a walk over the whole stream examines them.
    void examinesStartCodesSplitByBlocks_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("walk");
        for (int w = 0; w < walks.size(); ++w) {
            for (int offset = 8; offset <= 16; ++offset) {
                QByteArray stream = placed(filler(60), offset, QByteArray::fromHex("000001B580C3"));
                stream = placed(stream, offset + 7, QByteArray::fromHex("00000001B5FF03"));
                stream = placed(stream, 55, QByteArray::fromHex("000001B5C0"));
                QTest::addRow("%s, at %d", walks[w].first, offset) << stream << 16 << w;
            }
            // Start codes and nothing else: every block boundary cuts one.
            QByteArray codes;
            while (codes.size() < 100)
                codes += QByteArray::fromHex("000001B5");
            QTest::addRow("%s, back to back", walks[w].first) << codes << 16 << w;
            QTest::addRow("%s, back to back, blocks of 7", walks[w].first) << codes << 7 << w;
        }
    }
    void examinesStartCodesSplitByBlocks()
    {
        QFETCH(QByteArray, stream);
        QFETCH(int, block);
        QFETCH(int, walk);
        QCOMPARE(walkInBlocks(stream, walks[walk].second, block),
                 plainWalk(stream, walks[walk].second));
    }

    // Dense streams of zeros, ones and suffixes in blocks of several sizes, one of them more
    // than the search's batch of start codes.
    void agreesWithAPlainWalk_data()
    {
        QTest::addColumn<int>("seed");
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("walk");
        for (int seed = 1; seed <= 4; ++seed) {
            for (int block : {5, 16, 64, 20000}) {
                for (int w = 0; w < walks.size(); ++w)
                    QTest::addRow("seed %d, blocks of %d, %s", seed, block, walks[w].first)
                        << seed << block << w;
            }
        }
    }
    void agreesWithAPlainWalk()
    {
        QFETCH(int, seed);
        QFETCH(int, block);
        QFETCH(int, walk);
        std::mt19937 random{quint32(seed)};
        const char alphabet[] = {0, 0, 0, 1, char(0xB5), char(0xFF)};
        QByteArray stream(20000, '\0');
        for (char &byte : stream)
            byte = alphabet[random() % sizeof alphabet];
        const QList<qint64> expected = plainWalk(stream, walks[walk].second);
        QVERIFY(expected.size() > 64);
        QCOMPARE(walkInBlocks(stream, walks[walk].second, block), expected);
    }
};

QTEST_APPLESS_MAIN(ExamineStartCodesTest)
#include "tst_startcodewalk.moc"
