// The H.264 counter on synthetic streams: what it counts, its summary and listing, block
// boundaries, the buffer cap and failed reads.
#include "countframes.h"
#include "formattable.h"
#include "formats/h264/h264count.h"

#include "counterrun.h"
#include "stderrcapture.h"
#include "testinputs.h"

#include <QtTest>

namespace {

constexpr int readBlock = 2097152;
constexpr qint64 bufferCap = 41943040;

// A NAL unit: 3-byte start code, header byte, the byte whose top bit is the lead bit, filler.
QByteArray unit(uchar header, bool lead = true)
{
    return QByteArray::fromHex("000001") + char(header) + char(lead ? 0x88 : 0x08) + filler(8);
}

// A picture of `slices` slices; only the first has the lead bit (first_mb_in_slice 0).
QByteArray picture(uchar header, int slices = 1)
{
    QByteArray bytes = unit(header);
    for (int slice = 1; slice < slices; ++slice)
        bytes += unit(header, false);
    return bytes;
}

// `count` one-slice pictures, IDR where `idrPictures` (counting from 1) says, P elsewhere.
QByteArray pictures(int count, const QList<int> &idrPictures)
{
    QByteArray bytes;
    for (int number = 1; number <= count; ++number)
        bytes += picture(idrPictures.contains(number) ? 0x65 : 0x41);
    return bytes;
}

CounterRun countStream(QIODevice &input, bool listElements, bool noProgress)
{
    return countAs(StreamFormat::H264, input, QStringLiteral("in.264"), listElements, noProgress);
}

CounterRun countBytes(const QByteArray &stream, bool listElements = false, bool noProgress = true)
{
    return countBytesAs(StreamFormat::H264, stream, listElements, noProgress);
}

} // namespace

class H264CounterTest : public QObject
{
    Q_OBJECT

private slots:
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
        QTest::newRow("IDR slice without lead bit neither counts nor marks")
            << picture(0x65) + picture(0x41) + picture(0x41) + unit(0x65, false)
                   + picture(0x41) + picture(0x65)
            << 4 << 4;
        QTest::newRow("field pictures count per field")
            << picture(0x65) + picture(0x41) + picture(0x01) + picture(0x01) + picture(0x41)
                   + picture(0x41)
            << 5 << 1;
        QByteArray fourByteCodes;
        for (const QByteArray &one : {picture(0x65), picture(0x41), picture(0x01)})
            fourByteCodes += '\0' + one;
        QTest::newRow("4-byte start codes") << fourByteCodes << 2 << 1;
        QTest::newRow("slice followed by a byte below 0x80")
            << picture(0x65) + unit(0x41, false) + unit(0x01, false) << 0 << 1;
        // A picture's first five bytes are consumed whole, so a start code beginning in them
        // is passed over; a unit of another class is left after its first byte only.
        QTest::newRow("start code inside an examined slice")
            << QByteArray::fromHex("000001410000016588") + filler(4) << -1 << 0;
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
        QCOMPARE(run.lines.mid(run.lines.size() - 3),
                 QByteArrayList({"", "max gop size: " + QByteArray::number(maxGopSize), ""}));
    }

    // A pipe can deliver more than 2^31 pictures; the number, the listing and the tallies
    // go on past it without wrapping.
    void countsPastTwoToThe31()
    {
        const qint64 before = qint64(1) << 31;
        NalTally tally;
        tally.pictures = before;
        tally.gopPictures = before - 1;
        tally.counted[0x41] = before;
        StandardErrorCapture capture;
        H264::tallyNalUnit(tally, 0x41, true, true);
        H264::tallyNalUnit(tally, 0x65, true, true);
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

        QTest::newRow("nothing counted")
            << QByteArray::fromHex("0000016508") << QByteArrayList({"", "max gop size: 0", ""});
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
        QTest::newRow("pictures without parameter sets keep the sps/pps heading")
            << picture(0x41) + picture(0x41)
            << QByteArrayList({"", "counted:", "P (0x41) 2 times.", "", "sps/pps:", "",
                               "max gop size: 0", ""});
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

    // Progress lines, each followed by the listing lines of the pictures counted in its block;
    // T of a 3 MiB input in 2 MiB blocks is 1.5.
    void listingFollowsEachProgressLine()
    {
        QByteArray stream = picture(0x65) + picture(0x41);
        stream = placed(stream, readBlock - 2, picture(0x41));
        stream = placed(stream, readBlock + 100, picture(0x01));
        stream = placed(stream, 3 * readBlock / 2 - 1, QByteArray(1, char(0xA5)));
        QCOMPARE(countBytes(stream, true, false).lines,
                 QByteArrayList({"Frame count analyse at 1 of 1.5",
                                 "0 : IDR (0x65)",
                                 "1 : P (0x41)",
                                 "Frame count analyse at 2 of 1.5",
                                 "2 : P (0x41)",
                                 "3 : B (0x01)",
                                 "",
                                 "counted:",
                                 "B (0x01) 1 times.",
                                 "P (0x41) 2 times.",
                                 "IDR (0x65) 1 times.",
                                 "",
                                 "sps/pps:",
                                 "",
                                 "max gop size: 1",
                                 ""}));
    }

    void tinyInputsPrintNoProgressLine_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("four bytes") << QByteArray::fromHex("00000165");
    }
    void tinyInputsPrintNoProgressLine()
    {
        QFETCH(QByteArray, stream);
        const CounterRun run = countBytes(stream, true, false);
        QCOMPARE(run.lines, QByteArrayList({"", "max gop size: 0", ""}));
        QCOMPARE(run.count.frames, -1);
    }

    // The examined bytes of a start code (start code, header, lead byte) cut by the block
    // boundary after each of their bytes: examined once, after the block that completes them.
    void startCodeSplitAcrossBlocks_data()
    {
        QTest::addColumn<QByteArray>("startCode");
        QTest::addColumn<int>("bytesInFirstBlock");
        const QByteArrayList codes = {QByteArray::fromHex("000001"),
                                      QByteArray::fromHex("00000001")};
        for (const QByteArray &code : codes) {
            for (int first = 0; first <= code.size() + 2; ++first)
                QTest::addRow("%d-byte code, %d in the first block", int(code.size()), first)
                    << code << first;
        }
    }
    void startCodeSplitAcrossBlocks()
    {
        QFETCH(QByteArray, startCode);
        QFETCH(int, bytesInFirstBlock);
        const QByteArray split = startCode + QByteArray::fromHex("4188");
        QByteArray stream = placed(picture(0x65), readBlock - bytesInFirstBlock, split);
        stream = placed(stream, readBlock + 1000, picture(0x01));
        const CounterRun run = countBytes(stream, true, false);
        QCOMPARE(run.count.frames, 2);
        const int secondProgress = run.lines.indexOf("Frame count analyse at 2 of 1.00048");
        QVERIFY(secondProgress > 0);
        const int listed = run.lines.indexOf("1 : P (0x41)");
        const bool examinedInFirstBlock = bytesInFirstBlock == split.size();
        QCOMPARE(listed < secondProgress, examinedInFirstBlock);
        QVERIFY(run.lines.contains("P (0x41) 1 times."));
    }

    void unexaminedStartCodeAtTheEndIsDropped()
    {
        const CounterRun run = countBytes(picture(0x65) + QByteArray::fromHex("00000141"));
        QCOMPARE(run.count.frames, 0);
    }

    // The cap counts every byte since the last consumed one: exactly the cap goes on, one byte
    // more ends the count after twenty progress lines, before the new block is searched.
    void bufferCapEndsTheCount_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QList<FilePiece>>("pieces");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("progressLines");

        const QByteArray idr = QByteArray::fromHex("0000016588");
        QTest::newRow("exactly the cap") << bufferCap << QList<FilePiece>() << true << -1 << 20;
        QTest::newRow("one byte over") << bufferCap + 1 << QList<FilePiece>() << false << 0
                                       << 20;
        QTest::newRow("the cap after a consumed picture")
            << bufferCap + idr.size() << QList<FilePiece>({{0, idr}}) << true << 0 << 21;
        QTest::newRow("one byte over after a consumed picture")
            << bufferCap + idr.size() + 1 << QList<FilePiece>({{0, idr}}) << false << 0 << 20;
        QTest::newRow("a picture in the block over the cap")
            << bufferCap + 100 << QList<FilePiece>({{bufferCap + 10, idr}}) << false << 0 << 20;
    }
    void bufferCapEndsTheCount()
    {
        QFETCH(qint64, size);
        QFETCH(QList<FilePiece>, pieces);
        QFETCH(bool, completed);
        QFETCH(int, frames);
        QFETCH(int, progressLines);
        QTemporaryDir folder;
        const QString path = writeSparseFile(folder, QStringLiteral("cap.264"), size, pieces);
        QVERIFY(!path.isEmpty());
        StandardErrorCapture capture;
        const FrameCount count = countFile(formatRow(StreamFormat::H264), path, {});
        QCOMPARE(count.completed, completed);
        QCOMPARE(count.frames, frames);
        const QByteArrayList lines = capture.lines();
        QCOMPARE(progressLinesIn(lines).size(), progressLines);
        QCOMPARE(lines.last(),
                 completed ? QByteArray() : QByteArray("Read 20MB and found no frame!"));
    }

    void failedReadEndsWithoutSummary_data() { addFailedReadRows(); }
    void failedReadEndsWithoutSummary()
    {
        QFETCH(qint64, failedReadResult);
        FailingInput input(placed(picture(0x65), readBlock - 1, "x"), 2 * readBlock,
                           failedReadResult);
        const CounterRun run = countStream(input, false, false);
        QCOMPARE(run.count.frames, 0);
        QVERIFY(!run.count.completed);
        QCOMPARE(run.lines, QByteArrayList({"Frame count analyse at 1 of 2",
                                            "Couldn't read in.264 for frame parsing."}));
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
        QCOMPARE(capture.lines(),
                 QByteArrayList({"Couldn't open " + path.toLocal8Bit() + " for frame parsing."}));
    }
};

QTEST_APPLESS_MAIN(H264CounterTest)
#include "tst_h264counter.moc"
