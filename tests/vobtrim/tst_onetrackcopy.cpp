// Stage 4 of a one-track cut: the cut .sub is exactly the kept entries' bytes,
// streamed in blocks; a read that falls short is a read failure, not a clip.
#include "vobsub/indexrecords.h"
#include "failingdevice.h"
#include "vobsub/onetrackcopy.h"

#include <QBuffer>
#include <QTest>

namespace {

// Larger than the copy block, so ranges cross block boundaries.
const int inputSize = 3 * 1024 * 1024 + 123;

// The value at each offset mixes i·7 with i>>11, so a range copied from a wrong position would
// generally not match the expected bytes.
QByteArray inputData()
{
    QByteArray data(inputSize, Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i)
        data[i] = char((i * 7) ^ (i >> 11));
    return data;
}

// An entry as stages 1 and 2 leave it: position, size, kept or not.
struct Entry
{
    qint64 position;
    qint64 size;
    bool kept;
};

// Records keep the given order, and each record's line is its own index. The copy follows this
// order, not the order of positions in the file.
IndexRecords recordsOf(const QVector<Entry> &entries)
{
    IndexRecords records;
    for (const Entry &entry : entries) {
        EntryRecord record;
        record.line = records.entries.size();
        record.entry.isEntry = true;
        record.entry.position = entry.position;
        record.size = entry.size;
        record.kept = entry.kept;
        records.entries.append(record);
    }
    return records;
}

// A device that claims more bytes than it can deliver.
class ShortBuffer : public QBuffer
{
public:
    using QBuffer::QBuffer;
    // The device reports 1000 bytes more than its data holds, so a read within the claimed size
    // can still come up short.
    qint64 size() const override { return QBuffer::size() + 1000; }
};

} // namespace

// These declarations let Entry and ByteCopyResult serve as test columns and be fetched with
// QFETCH.
Q_DECLARE_METATYPE(Entry)
Q_DECLARE_METATYPE(ByteCopyResult)
typedef QVector<Entry> Entries;
// Each pair is a position and a length, the arguments QByteArray::mid takes.
typedef QVector<QPair<int, int>> Ranges;

class OneTrackCopyTest : public QObject
{
    Q_OBJECT

private slots:
    void copyKeptRanges_data();
    void copyKeptRanges();
    void failures_data();
    void failures();
};

void OneTrackCopyTest::copyKeptRanges_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<Ranges>("ranges"); // what QByteArray::mid takes, in order

    QTest::newRow("first and third of three")
        << Entries{{0, 2048, true}, {2048, 2048, false}, {4096, 2048, true}} << Ranges{{0, 2048}, {4096, 2048}};
    // The three kept entries touch end to end: 1000+1048576 = 1049576, plus 1048576 = 2098152,
    // plus 5. The expected output is therefore one span of 2097157 bytes from offset 1000.
    QTest::newRow("neighbours across blocks")
        << Entries{{1000, 1048576, true}, {1049576, 1048576, true}, {2098152, 5, true}} << Ranges{{1000, 2097157}};
    QTest::newRow("one range of several blocks") << Entries{{3, inputSize - 10, true}} << Ranges{{3, inputSize - 10}};
    QTest::newRow("up to the end") << Entries{{inputSize - 100, 100, true}} << Ranges{{inputSize - 100, 100}};
    // A size of 0 adds nothing, even at position inputSize, where there is no byte to read.
    QTest::newRow("size 0, at the end too: nothing")
        << Entries{{inputSize, 0, true}, {50, 0, true}} << Ranges{};
    // The later position is copied first, because output follows index order.
    QTest::newRow("index order, not file order")
        << Entries{{5000, 10, true}, {100, 10, true}} << Ranges{{5000, 10}, {100, 10}};
}

void OneTrackCopyTest::copyKeptRanges()
{
    QFETCH(Entries, entries);
    QFETCH(Ranges, ranges);
    QByteArray data = inputData();
    QByteArray expected;
    for (const auto &range : qAsConst(ranges))
        expected += data.mid(range.first, range.second);

    QBuffer input(&data);
    QByteArray written;
    QBuffer output(&written);
    QVERIFY(input.open(QIODevice::ReadOnly));
    QVERIFY(output.open(QIODevice::WriteOnly));
    // The leading :: reaches the free function, since this slot has the same name.
    QCOMPARE(::copyKeptRanges(input, output, recordsOf(entries)), ByteCopyResult::Copied);
    QCOMPARE(written.size(), expected.size());
    QVERIFY(written == expected);
}

void OneTrackCopyTest::failures_data()
{
    QTest::addColumn<int>("device"); // 0: the data, 1: claims 1000 bytes more, 2: reads fail from byte 4096 on
    QTest::addColumn<bool>("outputWritable");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<ByteCopyResult>("result");
    // The output is opened read-only, so the first write fails and Qt warns about it.
    QTest::newRow("the output takes nothing") << 0 << false << Entries{{0, 100, true}} << ByteCopyResult::WriteFailed;
    // A zero-size entry writes nothing, so even a read-only output gives Copied and no warning.
    QTest::newRow("nothing to copy: nothing to fail") << 0 << false << Entries{{0, 0, true}} << ByteCopyResult::Copied;
    // This range runs 900 bytes past the end of the data.
    QTest::newRow("the .sub became shorter") << 0 << true << Entries{{inputSize - 100, 1000, true}}
                                             << ByteCopyResult::ReadFailed;
    QTest::newRow("an entry past the end") << 0 << true << Entries{{inputSize + 1, 10, true}} << ByteCopyResult::ReadFailed;
    // This entry lies within the size the device claims but ends 95 bytes past its real data.
    QTest::newRow("a device that delivers less than its size")
        << 1 << true << Entries{{inputSize - 5, 100, true}} << ByteCopyResult::ReadFailed;
    // Reads fail from byte 4096 on, and the second kept entry, covering 4000 to 4200, crosses that
    // point.
    QTest::newRow("a read fails part-way") << 2 << true << Entries{{0, 2048, true}, {4000, 200, true}}
                                           << ByteCopyResult::ReadFailed;
    // The same layout passes once the entry that crosses 4096 is dropped, because dropped entries
    // are never read.
    QTest::newRow("dropped entries are never read") << 2 << true << Entries{{0, 2048, true}, {4000, 200, false}}
                                                   << ByteCopyResult::Copied;
}

void OneTrackCopyTest::failures()
{
    QFETCH(int, device);
    QFETCH(bool, outputWritable);
    QFETCH(Entries, entries);
    QFETCH(ByteCopyResult, result);
    QByteArray data = inputData();
    QBuffer plain(&data);
    ShortBuffer claimsMore(&data);
    FailingBuffer failing(&data, 4096);
    // All three devices share the same data, and the device column picks which one is used.
    QIODevice *inputs[] = {&plain, &claimsMore, &failing};
    QIODevice &input = *inputs[device];
    QVERIFY(input.open(QIODevice::ReadOnly));
    QByteArray written;
    QBuffer output(&written);
    QVERIFY(output.open(outputWritable ? QIODevice::WriteOnly : QIODevice::ReadOnly));
    // The warning is expected only for the failing write. The zero-size row writes nothing, so it
    // raises no warning.
    if (!outputWritable && result == ByteCopyResult::WriteFailed)
        QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): ReadOnly device");
    QCOMPARE(::copyKeptRanges(input, output, recordsOf(entries)), result);
}

QTEST_APPLESS_MAIN(OneTrackCopyTest)
#include "tst_onetrackcopy.moc"
