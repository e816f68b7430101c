// The MPEG-2 counter on synthetic streams: frame and field pictures, block boundaries, the
// buffer cap and failed reads.
#include "countframes.h"
#include "formattable.h"
#include "formats/mpeg2/mpeg2count.h"

#include "counterrun.h"
#include "streambuilders.h"
#include "stderrcapture.h"
#include "testinputs.h"

#include <QtTest>

namespace {

using namespace Mpeg2Stream;

// The run is made without listing, under the name "in.m2v".
CounterRun countStream(QIODevice &input, bool noProgress)
{
    return countAs(StreamFormat::Mpeg2, input, QStringLiteral("in.m2v"), false, noProgress);
}

CounterRun countBytes(const QByteArray &stream, bool noProgress = true)
{
    MemoryInput input(stream);
    return countStream(input, noProgress);
}

} // namespace

class Mpeg2CounterTest : public QObject
{
    Q_OBJECT

private slots:
    // Only the high nibble of the first byte and the low two bits of the second matter. 0xF7,
    // 0xF5, 0x02 and 0xFC end in 3, 1, 2 and 0. Identifiers 8, 9 and 15 weigh alike, while 1 and 7
    // add nothing.
    void examinesOneExtension_data()
    {
        QTest::addColumn<int>("identifierByte");
        QTest::addColumn<int>("structureByte");
        QTest::addColumn<double>("added");

        QTest::newRow("frame picture") << 0x8F << 0xF7 << 1.0;
        QTest::newRow("top field") << 0x8F << 0xF5 << 0.5;
        QTest::newRow("bottom field") << 0x80 << 0x02 << 0.5;
        QTest::newRow("picture_structure 0") << 0x8F << 0xFC << 0.0;
        QTest::newRow("identifier 9 like 8") << 0x9F << 0x03 << 1.0;
        QTest::newRow("identifier 15 like 8") << 0xF1 << 0x01 << 0.5;
        QTest::newRow("sequence extension") << 0x14 << 0x03 << 0.0;
        QTest::newRow("identifier 7") << 0x7F << 0xFF << 0.0;
    }
    void examinesOneExtension()
    {
        QFETCH(int, identifierByte);
        QFETCH(int, structureByte);
        QFETCH(double, added);
        QCOMPARE(pictureCodingWeight(uchar(identifierByte), uchar(structureByte)), added);
    }

    void countsFramesAndHalfFrames_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("frames");

        // The picture header adds nothing by itself: the seven frames come from the extensions.
        const QByteArray pictureHeader = QByteArray::fromHex("00000100") + filler(6);
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("frame pictures") << repeated(pictureHeader + extension(3), 7) << 7;
        // Five fields add up to 2.5, and the count is 2, so a half frame left at the end is
        // dropped.
        QTest::newRow("5 field pictures") << repeated(extension(1) + extension(2), 2) + extension(1)
                                          << 2;
        QTest::newRow("6 field pictures") << repeated(extension(1) + extension(2), 3) << 3;
        // Structure 0 weighs nothing, so only the frame extension counts.
        QTest::newRow("picture_structure 0") << extension(0) + extension(3) << 1;
        QTest::newRow("other extensions pass")
            << extension(3, 0x14) + extension(3, 0x23) + extension(3, 0x31) + extension(3) << 1;
        // A third byte other than the default leaves each extension weighing one frame.
        QTest::newRow("3:2 pulldown flags") << repeated(extension(3, 0x8F, 0xC2), 4) << 4;
        QTest::newRow("back to back")
            << QByteArray::fromHex("000001b58fff03000001b58fff03") << 2;
        // An extension cut before its structure byte adds nothing, and the run still completes.
        QTest::newRow("ends before picture_structure")
            << extension(3) + QByteArray::fromHex("000001b58fff") << 1;
        QTest::newRow("ends before the identifier")
            << extension(3) + QByteArray::fromHex("000001b5") << 1;
    }
    void countsFramesAndHalfFrames()
    {
        QFETCH(QByteArray, stream);
        QFETCH(int, frames);
        const CounterRun run = countBytes(stream);
        QVERIFY(run.count.completed);
        QCOMPARE(run.count.frames, frames);
        // With progress off and no listing, the MPEG-2 counter prints no lines at all.
        QVERIFY(run.lines.isEmpty());
    }

    // Three blocks of pictures; T of 3,000,000 bytes in 1 MiB blocks is 2.86102.
    void progressLinePerBlock()
    {
        // Each repeat is a 12-byte extension and 988 filler bytes, 1000 in all, so 3000 repeats
        // make 3,000,000 bytes.
        QByteArray stream = repeated(extension(3) + filler(1000 - 12), 3000);
        QCOMPARE(stream.size(), 3000000);
        const CounterRun run = countBytes(stream, false);
        QCOMPARE(run.count.frames, 3000);
        // 3,000,000 / 1,048,576 is 2.86102 blocks, so three lines are printed, the third for the
        // partial block.
        QCOMPARE(run.lines, QByteArrayList({"Frame count analyse at 1 of 2.86102",
                                            "Frame count analyse at 2 of 2.86102",
                                            "Frame count analyse at 3 of 2.86102"}));
        // Turning progress off changes only the lines, not the count.
        QCOMPARE(countBytes(stream, true).count.frames, 3000);
    }
};

QTEST_APPLESS_MAIN(Mpeg2CounterTest)
#include "tst_mpeg2counter.moc"
