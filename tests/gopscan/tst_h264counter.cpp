// The H.264 counter on synthetic streams: what it counts, its summary and listing, block
// boundaries, the buffer cap and failed reads.
#include "countframes.h"
#include "formattable.h"
#include "formats/h264/h264count.h"

#include "counterrun.h"
#include "streambuilders.h"
#include "stderrcapture.h"
#include "testinputs.h"

#include <QtTest>

namespace {

using namespace H264Stream;

// Counts a device as H.264 through the shared count and names it in.264 in any line that names the
// input; the caller chooses listing and progress lines.
CounterRun countStream(QIODevice &input, bool listElements, bool noProgress)
{
    return countAs(StreamFormat::H264, input, QStringLiteral("in.264"), listElements, noProgress);
}

// The defaults leave out the listing and the progress lines, so the run's lines are the summary
// alone, which summaryBlocks compares whole.
CounterRun countBytes(const QByteArray &stream, bool listElements = false, bool noProgress = true)
{
    return countBytesAs(StreamFormat::H264, stream, listElements, noProgress);
}

} // namespace

class H264CounterTest : public QObject
{
    Q_OBJECT

private slots:
    // The counted frames are pictures minus one, so a stream with no picture gives -1. A group's
    // size is taken at each IDR and includes it: IDRs at 1, 31, 61 and 91 of 100 give the first
    // IDR 1, then 29 P pictures plus the next IDR give 30.
    void countsPicturesMinusOne_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("maxGopSize");

        QTest::newRow("empty") << QByteArray() << -1 << 0;
        QTest::newRow("too short to examine") << QByteArray::fromHex("00000165") << -1 << 0;
        QTest::newRow("ten pictures, the first IDR") << pictures(10, {1}) << 9 << 1;
        QTest::newRow("IDR at 1, 31, 61, 91 of 100") << pictures(100, {1, 31, 61, 91}) << 99
                                                     << 30;
        QTest::newRow("several slices count once")
            << picture(0x65, 3) + picture(0x41, 4) + picture(0x01, 2) << 2 << 1;
        // The unmarked IDR neither counts nor closes a group. Five pictures give 4 frames, and the
        // 41, 41, 41 before the last IDR plus that IDR give a group of 4.
        QTest::newRow("IDR slice without lead bit neither counts nor marks")
            << picture(0x65) + picture(0x41) + picture(0x41) + unit(0x65, false)
                   + picture(0x41) + picture(0x65)
            << 4 << 4;
        // Each 0x01 slice of the pair counts as its own picture, so six slices give 5 frames.
        QTest::newRow("field pictures count per field")
            << picture(0x65) + picture(0x41) + picture(0x01) + picture(0x01) + picture(0x41)
                   + picture(0x41)
            << 5 << 1;
        // A zero byte in front of each three-byte start code makes it four bytes long, and the
        // three pictures must still count as 2 frames.
        QByteArray fourByteCodes;
        for (const QByteArray &one : {picture(0x65), picture(0x41), picture(0x01)})
            fourByteCodes += '\0' + one;
        QTest::newRow("4-byte start codes") << fourByteCodes << 2 << 1;
        // Slices whose next byte is below 0x80 are not counted, so only the leading IDR remains
        // and the count is 0 frames.
        QTest::newRow("slice followed by a byte below 0x80")
            << picture(0x65) + unit(0x41, false) + unit(0x01, false) << 0 << 1;
        // A picture's first five bytes are consumed whole, so a start code beginning in them
        // is passed over; a unit of another class is left after its first byte only.
        QTest::newRow("start code inside an examined slice")
            << QByteArray::fromHex("000001410000016588") + filler(4) << -1 << 0;
        // The 0x0c unit is left after its first byte, so the start code inside it is found and its
        // IDR counts: one picture, 0 frames, group size 1.
        QTest::newRow("start code inside another unit")
            << QByteArray::fromHex("0000010c0000016588") + filler(4) << 0 << 1;
        QTest::newRow("start code inside a parameter set without lead bit")
            << QByteArray::fromHex("000001670000016588") + filler(4) << 0 << 1;
    }
    void countsPicturesMinusOne()
    {
        QFETCH(QByteArray, stream);
        QFETCH(int, frames);
        QFETCH(int, maxGopSize);
        const CounterRun run = countBytes(stream);
        QVERIFY(run.count.completed);
        QCOMPARE(run.count.frames, frames);
        QVERIFY(run.lines.size() >= 3);
        // Every summary ends with an empty line, the max gop size line and another empty line,
        // whatever blocks come before them.
        QCOMPARE(run.lines.mid(run.lines.size() - 3),
                 QByteArrayList({"", "max gop size: " + QByteArray::number(maxGopSize), ""}));
    }

    // A pipe can deliver more than 2^31 pictures; the number, the listing and the tallies
    // go on past it without wrapping.
    void countsPastTwoToThe31()
    {
        // The tally is set just below the limit instead of counting 2^31 pictures. With
        // gopPictures at 2^31 - 1, the P brings it to 2^31 and the IDR to 2^31 + 1, the maximum
        // checked below.
        const qint64 before = qint64(1) << 31;
        NalTally tally;
        tally.pictures = before;
        tally.gopPictures = before - 1;
        tally.counted[0x41] = before;
        StandardErrorCapture capture;
        H264::tallyNalUnit(tally, 0x41, true, true);
        H264::tallyNalUnit(tally, 0x65, true, true);
        // Each listing line carries the picture number from before that picture is counted, so the
        // first line shows 2^31 itself.
        QCOMPARE(capture.lines(),
                 QByteArrayList({"2147483648 : P (0x41)", "2147483649 : IDR (0x65)"}));
        QCOMPARE(tally.pictures, before + 2);
        QCOMPARE(tally.maxGopSize, before + 1);
        const QByteArrayList summary = H264::summaryLines(tally);
        QVERIFY(summary.contains("P (0x41) 2147483649 times."));
        QVERIFY(summary.contains("max gop size: 2147483649"));
    }

    // A pipe says it is at its end whenever nothing is waiting; it is read until it ends.
    void countsWhatAPipeHandsOver()
    {
        // The progress total is 0 because a pipe has no size, and the whole stream still yields a
        // single progress line.
        PipeInput input(pictures(10, {1}), 7);
        const CounterRun run = countStream(input, false, false);
        QVERIFY(run.count.completed);
        QCOMPARE(run.count.frames, 9);
        QCOMPARE(progressLinesIn(run.lines), QByteArrayList({"Frame count analyse at 1 of 0"}));
    }

    void summaryBlocks_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QByteArrayList>("summary");

        // The IDR's next byte is below 0x80, so nothing is tallied and only the closing lines are
        // printed.
        QTest::newRow("nothing counted")
            << QByteArray::fromHex("0000016508") << QByteArrayList({"", "max gop size: 0", ""});
        // The unmarked 0x68 and 0x06 units are not tallied, so 0x68 shows 2 and 0x06 shows 1. The
        // group size of 3 comes from 0x61, 0x41 and the IDR 0x45 after the first IDR.
        QTest::newRow("every block, entries in ascending byte value")
            << unit(0x67) + unit(0x68) + unit(0x68, false) + unit(0x09) + unit(0x06)
                   + unit(0x06, false) + picture(0x65) + picture(0x61) + picture(0x41)
                   + picture(0x45) + picture(0x25) + picture(0x21) + picture(0x01)
                   + picture(0x01) + unit(0xa6) + unit(0x0c) + unit(0x27) + unit(0x28)
                   + unit(0x22) + unit(0x09) + unit(0x68)
            << QByteArrayList({"",
                               "counted:",
                               "B (0x01) 2 times.",
                               "non-IDRB (0x21) 1 times.",
                               "IDR (0x25) 1 times.",
                               "P (0x41) 1 times.",
                               "IDR (0x45) 1 times.",
                               "non-IDRB (0x61) 1 times.",
                               "IDR (0x65) 1 times.",
                               "",
                               "sps/pps:",
                               "0x09 2 times.",
                               "0x67 1 times.",
                               "0x68 2 times.",
                               "",
                               "unknown:",
                               "0x06 1 times.",
                               "0x0c 1 times.",
                               "0x22 1 times.",
                               "0x27 1 times.",
                               "0x28 1 times.",
                               "0xa6 1 times.",
                               "",
                               "max gop size: 3",
                               ""});
        // Once pictures are counted, the sps/pps heading and its empty line stay even when the
        // block has no entries.
        QTest::newRow("pictures without parameter sets keep the sps/pps heading")
            << picture(0x41) + picture(0x41)
            << QByteArrayList({"", "counted:", "P (0x41) 2 times.", "", "sps/pps:", "",
                               "max gop size: 0", ""});
        // With no pictures, the sps/pps block is left out entirely, and 0x67 and 0x68 do not move
        // to the unknown block.
        QTest::newRow("parameter sets without pictures leave the block out")
            << unit(0x67) + unit(0x68) + unit(0x0c)
            << QByteArrayList({"", "unknown:", "0x0c 1 times.", "", "max gop size: 0", ""});
    }
    void summaryBlocks()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QByteArrayList, summary);
        QCOMPARE(countBytes(stream).lines, summary);
    }

    void unexaminedStartCodeAtTheEndIsDropped()
    {
        // The trailing start code has only its type byte, which is too short to examine, so only
        // the IDR is counted and that gives 0 frames.
        const CounterRun run = countBytes(picture(0x65) + QByteArray::fromHex("00000141"));
        QCOMPARE(run.count.frames, 0);
    }

    void missingInputCannotBeOpened()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("missing.264"));
        StandardErrorCapture capture;
        const FrameCount count =
            countFile(formatRow(StreamFormat::H264), path, {true, false});
        QVERIFY(!count.completed);
        QCOMPARE(count.frames, 0);
        // The open failure is the only line printed, and it carries the path exactly as it was
        // passed in.
        QCOMPARE(capture.lines(),
                 QByteArrayList({"Couldn't open " + path.toLocal8Bit() + " for frame parsing."}));
    }
};

// The tests run without an application object, since only devices, files and captured standard
// error are used.
QTEST_APPLESS_MAIN(H264CounterTest)
#include "tst_h264counter.moc"
