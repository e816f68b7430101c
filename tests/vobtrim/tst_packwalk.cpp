// The .sub walk: packs, the packets inside them by their length fields, and
// every way an item can fail to read; a forward walk reads forward in blocks.
#include "vobsub/blocksizes.h"
#include "failingdevice.h"
#include "vobsub/packwalk.h"
#include "programstream.h"

#include <QBuffer>
#include <QTest>

namespace {

// One line per item: kind, start, end, stream id, and for private stream 1
// the substream, the PTS flag, where its data starts and its leading word.
QStringList walkAll(const QByteArray &stream, PackWalk::Step &last)
{
    // QBuffer works on a pointer to a QByteArray, so the const input is copied into a local that
    // lives as long as the buffer and the walk.
    QByteArray data = stream;
    QBuffer input(&data);
    input.open(QIODevice::ReadOnly);
    // A small block: items cross its ends.
    PackWalk walk(input, 64);
    QStringList items;
    StreamItem item;
    // The loop ends on the first step other than Item, and that step goes back through `last`, so
    // a caller can tell a clean EndOfData from a PastEnd, Unparsable or ReadFailed stop after the
    // same good items.
    while ((last = walk.next(item)) == PackWalk::Item) {
        // Offsets print in decimal and the stream id in hex, e.g. "pack 0-14 ba" for a 14-byte
        // pack header at the start.
        QString text = QStringLiteral("%1 %2-%3 %4")
                           .arg(QLatin1String(item.kind == StreamItem::PackHeader ? "pack"
                                              : item.kind == StreamItem::EndCode  ? "end"
                                                                                  : "packet"))
                           .arg(item.start)
                           .arg(item.end)
                           .arg(item.streamId, 0, 16);
        // A negative substreamId marks items without a substream, and these get no extra fields;
        // the leading word prints in decimal, so data "ab" (0x61, 0x62) shows as 24930.
        if (item.substreamId >= 0)
            text += QStringLiteral(" sub %1%2 data %3 word %4")
                        .arg(item.substreamId, 0, 16)
                        .arg(QLatin1String(item.hasPts ? " pts" : ""))
                        .arg(item.dataStart)
                        .arg(item.leadingWord);
        items.append(text);
    }
    return items;
}

// A device that counts the reads and seeks that reach it.
class CountingBuffer : public QBuffer
{
public:
    using QBuffer::QBuffer;
    // Only seeks that change the position are counted, so a seek to where the device already
    // stands leaves the count at zero.
    bool seek(qint64 position) override
    {
        if (position != pos())
            ++seeks;
        return QBuffer::seek(position);
    }
    int reads = 0;
    int seeks = 0;

protected:
    // Counts every read that reaches the device; opened Unbuffered, each read the walk asks for
    // arrives here rather than being served from a QIODevice buffer.
    qint64 readData(char *data, qint64 maxSize) override
    {
        ++reads;
        return QBuffer::readData(data, maxSize);
    }
};

} // namespace

// Lets Step be a column of the data-driven test and be compared with QCOMPARE.
Q_DECLARE_METATYPE(PackWalk::Step)

class PackWalkTest : public QObject
{
    Q_OBJECT

private slots:
    void walksPacksAndPackets();
    void positionStaysOnFailure();
    void stopsAtBadItems_data();
    void stopsAtBadItems();
    void failedReadIsNotTheEnd();
    void forwardWalkReadsForwardInBlocks();
};

void PackWalkTest::walksPacksAndPackets()
{
    // pack (no stuffing): subtitle with PTS + padding; pack (stuffing 3): video,
    // a continuation without PTS ending exactly at the next pack; pack: end code.
    const QByteArray stream = ps::pack() + ps::subtitle(0x20, true, ps::subtitleStart(300, 20)) + ps::padding(10)
                              + ps::pack(3) + ps::packet(0xe0, QByteArray(7, '\1')) + ps::subtitle(0x21, false, "ab")
                              + ps::pack() + QByteArray::fromHex("000001b9");
    PackWalk::Step last = PackWalk::Item;
    const QStringList items = walkAll(stream, last);
    // The ranges follow the length fields: padding is 6 + 10 = 16 bytes (49-65), the pack with 3
    // stuffing bytes 14 + 3 = 17 (65-82), and the subtitle without PTS has a 3-byte PES header, so
    // its data starts at 95 + 6 + 3 + 1 = 105.
    const QStringList expected{
        QStringLiteral("pack 0-14 ba"),
        QStringLiteral("packet 14-49 bd sub 20 pts data 29 word 300"), // 6 + 8 header + substream + 20 data
        QStringLiteral("packet 49-65 be"),
        QStringLiteral("pack 65-82 ba"),
        QStringLiteral("packet 82-95 e0"),
        QStringLiteral("packet 95-107 bd sub 21 data 105 word 24930"), // "ab"
        QStringLiteral("pack 107-121 ba"),
        QStringLiteral("end 121-125 b9"),
    };
    QCOMPARE(items, expected);
    // Once the end code has been read as an item, the walk finishes with EndOfData.
    QCOMPARE(last, PackWalk::EndOfData);
}

void PackWalkTest::positionStaysOnFailure()
{
    // A whole pack header, then two bytes too few to hold a start code.
    QByteArray data = ps::pack() + QByteArray::fromHex("0000");
    QBuffer input(&data);
    QVERIFY(input.open(QIODevice::ReadOnly));
    PackWalk walk(input, walkBlockSize);
    StreamItem item;
    QCOMPARE(walk.next(item), PackWalk::Item);
    QCOMPARE(walk.position(), qint64(14));
    // A failed step leaves the position at the end of the last good item, so the caller can resume
    // or reposition from there; seek(0) then reads the first pack again.
    QCOMPARE(walk.next(item), PackWalk::PastEnd);
    QCOMPARE(walk.position(), qint64(14));
    walk.seek(0);
    QCOMPARE(walk.next(item), PackWalk::Item);
    QCOMPARE(item.end, qint64(14));
}

void PackWalkTest::stopsAtBadItems_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<PackWalk::Step>("step"); // how the walk ends after the good items
    // goodItems counts what walkAll returns before the final step; PastEnd marks input that ends
    // inside an item, Unparsable bytes that are present but can't be read as one.
    QTest::addColumn<int>("goodItems");

    const QByteArray pack = ps::pack();
    // An empty device ends at once with EndOfData and no items.
    QTest::newRow("empty input") << QByteArray() << PackWalk::EndOfData << 0;
    // The last byte of a pack header holds the stuffing length in its low three bits; 0xff asks
    // for 7 stuffing bytes the stream doesn't have.
    QTest::newRow("stuffing runs past the end") << pack.left(13) + char(0xff) << PackWalk::PastEnd << 0;
    QTest::newRow("pack header cut short") << pack.left(10) << PackWalk::PastEnd << 0;
    QTest::newRow("start code cut short") << pack + QByteArray::fromHex("0000") << PackWalk::PastEnd << 1;
    QTest::newRow("packet length runs past the end")
        << pack + ps::padding(100).left(50) << PackWalk::PastEnd << 1;
    QTest::newRow("subtitle packet cut short")
        << pack + ps::subtitle(0x20, true, ps::subtitleStart(30, 30)).left(40) << PackWalk::PastEnd << 1;
    QTest::newRow("no start code between packets") << pack + "garbage!" << PackWalk::Unparsable << 1;
    QTest::newRow("a video start code between packets")
        << pack + QByteArray::fromHex("00000100ffff") << PackWalk::Unparsable << 1;
    QTest::newRow("MPEG-1 pack header") << QByteArray::fromHex("000001ba2100010001800001") + ps::padding(2) << PackWalk::Unparsable << 0;
    QTest::newRow("private stream without PES header flags")
        << pack + ps::packet(0xbd, QByteArray::fromHex("0f0000200000")) << PackWalk::Unparsable << 1;
    QTest::newRow("header data past the packet")
        << pack + ps::packet(0xbd, QByteArray::fromHex("818009210001000120")) << PackWalk::Unparsable << 1;
    QTest::newRow("no substream byte") << pack + ps::packet(0xbd, QByteArray::fromHex("810000")) << PackWalk::Unparsable << 1;
    QTest::newRow("private stream shorter than a PES header")
        << pack + ps::packet(0xbd, QByteArray::fromHex("81")) << PackWalk::Unparsable << 1;
}

// Only the number of good items and the final step are checked, not their contents.
void PackWalkTest::stopsAtBadItems()
{
    QFETCH(QByteArray, stream);
    QFETCH(PackWalk::Step, step);
    QFETCH(int, goodItems);
    PackWalk::Step last = PackWalk::Item;
    QCOMPARE(walkAll(stream, last).size(), goodItems);
    QCOMPARE(last, step);
}

void PackWalkTest::failedReadIsNotTheEnd()
{
    QByteArray data = ps::pack() + ps::padding(20);
    FailingBuffer input(&data, 10);
    QVERIFY(input.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    PackWalk walk(input, walkBlockSize);
    StreamItem item;
    // A device failure must come back as ReadFailed, apart from EndOfData and PastEnd, so a caller
    // doesn't take a broken device for a short stream.
    QCOMPARE(walk.next(item), PackWalk::ReadFailed);
}

void PackWalkTest::forwardWalkReadsForwardInBlocks()
{
    // 3.5 MiB of 2 KiB packs whose items cross the block ends.
    QByteArray data;
    // A pack with 3 stuffing bytes plus its subtitle packet is 17 + 6 + 8 + 1 + 2016 = 2048 bytes;
    // the loop stops at the first multiple of 2048 that reaches 3.5 blocks.
    while (data.size() < 7 * walkBlockSize / 2)
        data += ps::pack(3) + ps::subtitle(0x20, true, ps::subtitleStart(2016, 2016));
    CountingBuffer input(&data);
    QVERIFY(input.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    PackWalk walk(input, walkBlockSize);
    StreamItem item;
    qint64 items = 0;
    while (walk.next(item) == PackWalk::Item)
        ++items;
    QCOMPARE(walk.position(), qint64(data.size()));
    QCOMPARE(walk.itemsRead(), items);
    // Two items per 2048-byte pack: its header and its subtitle packet.
    QCOMPARE(items, qint64(data.size() / 2048 * 2));
    // Four device reads for three and a half blocks and no seek that moves the position: items
    // crossing a block end are finished from the next block, not reread.
    QCOMPARE(input.reads, 4);
    QCOMPARE(input.seeks, 0);
}

QTEST_APPLESS_MAIN(PackWalkTest)
#include "tst_packwalk.moc"
