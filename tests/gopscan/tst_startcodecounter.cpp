// The VC-1 and MPEG-4 Part 2 counter on synthetic streams.
#include "countframes.h"
#include "formattable.h"

#include "counterrun.h"
#include "streambuilders.h"
#include "stderrcapture.h"
#include "testinputs.h"

#include <QtTest>

namespace {

// A stream of five of these blocks makes up the long-stretch test, with start codes only in the
// fourth block and at the very end.
constexpr int readBlock = 1048576;
constexpr StreamFormat vc1 = StreamFormat::Vc1;
constexpr StreamFormat mpeg4 = StreamFormat::Mpeg4Part2;

CounterRun countStream(QIODevice &input, StreamFormat format, bool noProgress)
{
    return countAs(format, input, QStringLiteral("in.vc1"), false, noProgress);
}

// noProgress defaults to true, so only progressLines expects progress lines; the other tests
// expect none or ignore them.
CounterRun countBytes(const QByteArray &stream, StreamFormat format, bool noProgress = true)
{
    MemoryInput input(stream);
    return countStream(input, format, noProgress);
}

} // namespace

// QTest::addColumn and QFETCH need StreamFormat registered as a metatype to carry it in data rows.
Q_DECLARE_METATYPE(StreamFormat)

class StartCodeCounterTest : public QObject
{
    Q_OBJECT

private slots:
    void countsFrameStartCodes_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<StreamFormat>("format");
        QTest::addColumn<int>("frames");

        const QByteArray vc1Frame = frameStartCode("0000010d");
        QTest::newRow("vc-1 empty") << QByteArray() << vc1 << 0;
        QTest::newRow("vc-1 three bytes") << QByteArray::fromHex("000001") << vc1 << 0;
        QTest::newRow("vc-1 back to back") << QByteArray::fromHex("0000010d0000010d") << vc1 << 2;
        // Only the two 0D codes count; the 0F, 0E, 0C and 0B codes around them add nothing, giving
        // 2.
        QTest::newRow("vc-1 fields, entry point, sequence header, slices count once per frame")
            << frameStartCode("0000010f") + frameStartCode("0000010e") + vc1Frame + frameStartCode("0000010c") + vc1Frame
                   + frameStartCode("0000010b") + frameStartCode("0000010b") + frameStartCode("0000010c")
            << vc1 << 2;
        QTest::newRow("vc-1 ignores vop start codes") << frameStartCode("000001b6") + vc1Frame << vc1 << 1;
        // The extra leading zero still yields one frame: the 00 00 01 0D inside it is matched.
        QTest::newRow("vc-1 4-byte start code") << QByteArray::fromHex("000000010d") << vc1 << 1;
        // Four B6 codes count, including the one followed by 40 that the row calls not-coded; B0,
        // B5, 00, 20 and B3 add nothing.
        QTest::newRow("mpeg-4 vops, not-coded ones too")
            << frameStartCode("000001b0") + frameStartCode("000001b5") + frameStartCode("00000100") + frameStartCode("00000120")
                   + frameStartCode("000001b3") + frameStartCode("000001b6") + frameStartCode("000001b6")
                   + QByteArray::fromHex("000001b640") + frameStartCode("000001b6")
            << mpeg4 << 4;
        QTest::newRow("mpeg-4 ignores vc-1 frame start codes") << vc1Frame << mpeg4 << 0;
        QTest::newRow("mpeg-4 without vops") << frameStartCode("000001b0") + frameStartCode("000001b5") << mpeg4 << 0;
    }
    void countsFrameStartCodes()
    {
        QFETCH(QByteArray, stream);
        QFETCH(StreamFormat, format);
        QFETCH(int, frames);
        const CounterRun run = countBytes(stream, format);
        QVERIFY(run.count.completed);
        QCOMPARE(run.count.frames, frames);
        QVERIFY(run.lines.isEmpty());
    }

    void progressLines_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QByteArrayList>("lines");
        QTest::newRow("three bytes") << QByteArray::fromHex("000001") << QByteArrayList();
        // The figure after "of" is the input's size divided by 1048576: 4 bytes give 3.8147e-06
        // and 3,000,000 give 2.86102.
        QTest::newRow("one start code")
            << QByteArray::fromHex("0000010d")
            << QByteArrayList({"Frame count analyse at 1 of 3.8147e-06"});
        // One line appears for each of 1, 2 and 3 when the total is 2.86102, so a partly filled
        // last unit still gets its own line.
        QTest::newRow("3,000,000 bytes")
            << placed(QByteArray(), 3000000 - 4, QByteArray::fromHex("0000010d"))
            << QByteArrayList({"Frame count analyse at 1 of 2.86102",
                               "Frame count analyse at 2 of 2.86102",
                               "Frame count analyse at 3 of 2.86102"});
    }
    void progressLines()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QByteArrayList, lines);
        const CounterRun run = countBytes(stream, vc1, false);
        QCOMPARE(run.lines, lines);
        // Each row with lines holds exactly one 0D start code, and three bytes cannot form one, so
        // the count is 1 or 0.
        QCOMPARE(run.count.frames, lines.isEmpty() ? 0 : 1);
    }

    // Start codes after blocks without any, the last one ending the input.
    void startCodesAfterALongStretch()
    {
        QByteArray stream(5 * readBlock, char(0xA5));
        // The filler 0xA5 never forms 00 00 01, so this code, 17 bytes into the fourth block, and
        // the one appended last are the only two.
        stream.replace(3 * readBlock + 17, 4, QByteArray::fromHex("0000010d"));
        stream += QByteArray::fromHex("0000010d");
        QCOMPARE(countBytes(stream, vc1).count.frames, 2);
    }

    void missingInputCannotBeOpened()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("missing.vc1"));
        StandardErrorCapture capture;
        // The path lies in a fresh temporary folder and is never created, so opening fails: the
        // count is not completed and one stderr line names the path.
        const FrameCount count = countFile(formatRow(vc1), path, {});
        QVERIFY(!count.completed);
        QCOMPARE(capture.lines(),
                 QByteArrayList({"Couldn't open for frame parsing: " + path.toLocal8Bit()}));
    }
};

QTEST_APPLESS_MAIN(StartCodeCounterTest)
#include "tst_startcodecounter.moc"
