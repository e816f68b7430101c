// The MPEG-2 counter on synthetic streams: frame and field pictures, block boundaries, the
// buffer cap and failed reads.
#include "countframes.h"
#include "formattable.h"
#include "formats/mpeg2/mpeg2count.h"

#include "counterrun.h"
#include "stderrcapture.h"
#include "testinputs.h"

#include <QtTest>

namespace {

constexpr int readBlock = 1048576;
constexpr qint64 bufferCap = 20971520;

// An extension: start code 00 00 01 B5; identifier and f_code[0][0]; f_code[0][1] and
// f_code[1][0]; f_code[1][1], intra_dc_precision and picture_structure; flags; filler.
QByteArray extension(int structure, uchar identifierByte = 0x8F, uchar flags = 0x80)
{
    return QByteArray::fromHex("000001b5") + char(identifierByte) + char(0xFF)
           + char(0xF4 | structure) + char(flags) + filler(4);
}

QByteArray repeated(const QByteArray &bytes, int times)
{
    QByteArray result;
    for (int i = 0; i < times; ++i)
        result += bytes;
    return result;
}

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

        const QByteArray pictureHeader = QByteArray::fromHex("00000100") + filler(6);
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("frame pictures") << repeated(pictureHeader + extension(3), 7) << 7;
        QTest::newRow("5 field pictures") << repeated(extension(1) + extension(2), 2) + extension(1)
                                          << 2;
        QTest::newRow("6 field pictures") << repeated(extension(1) + extension(2), 3) << 3;
        QTest::newRow("picture_structure 0") << extension(0) + extension(3) << 1;
        QTest::newRow("other extensions pass")
            << extension(3, 0x14) + extension(3, 0x23) + extension(3, 0x31) + extension(3) << 1;
        QTest::newRow("3:2 pulldown flags") << repeated(extension(3, 0x8F, 0xC2), 4) << 4;
        QTest::newRow("back to back")
            << QByteArray::fromHex("000001b58fff03000001b58fff03") << 2;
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
        QVERIFY(run.lines.isEmpty());
    }

    void smallestSearchedInput_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QByteArrayList>("lines");
        QTest::newRow("5 bytes") << QByteArray::fromHex("000001b58f") << QByteArrayList();
        QTest::newRow("6 bytes") << QByteArray::fromHex("000001b58fff")
                                 << QByteArrayList({"Frame count analyse at 1 of 5.72205e-06"});
    }
    void smallestSearchedInput()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QByteArrayList, lines);
        const CounterRun run = countBytes(stream, false);
        QCOMPARE(run.lines, lines);
        QCOMPARE(run.count.frames, 0);
    }

    // An extension cut by the block boundary after each of its bytes, including the start code
    // itself and the picture_structure byte: counted once.
    void extensionSplitAcrossBlocks_data()
    {
        QTest::addColumn<int>("bytesInFirstBlock");
        for (int first = 0; first <= 8; ++first)
            QTest::addRow("%d in the first block", first) << first;
    }
    void extensionSplitAcrossBlocks()
    {
        QFETCH(int, bytesInFirstBlock);
        QByteArray stream = placed(extension(3), readBlock - bytesInFirstBlock, extension(1));
        stream = placed(stream, readBlock + 500, extension(2) + extension(3));
        QCOMPARE(countBytes(stream).count.frames, 3);
    }

    // Three blocks of pictures; T of 3,000,000 bytes in 1 MiB blocks is 2.86102.
    void progressLinePerBlock()
    {
        QByteArray stream = repeated(extension(3) + filler(1000 - 12), 3000);
        QCOMPARE(stream.size(), 3000000);
        const CounterRun run = countBytes(stream, false);
        QCOMPARE(run.count.frames, 3000);
        QCOMPARE(run.lines, QByteArrayList({"Frame count analyse at 1 of 2.86102",
                                            "Frame count analyse at 2 of 2.86102",
                                            "Frame count analyse at 3 of 2.86102"}));
        QCOMPARE(countBytes(stream, true).count.frames, 3000);
    }

    // The cap counts the bytes since the last consumed extension, is tested before the new
    // block is searched, and discards what was counted before.
    void bufferCapEndsTheCount_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QList<FilePiece>>("pieces");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<int>("frames");

        const QByteArray frame = QByteArray::fromHex("000001b58fff03");
        const QByteArray pictures = repeated(extension(3), 1000);
        QTest::newRow("exactly the cap") << bufferCap << QList<FilePiece>() << true << 0;
        QTest::newRow("one byte over") << bufferCap + 1 << QList<FilePiece>() << false << 0;
        QTest::newRow("the cap after a counted frame")
            << bufferCap + 4 << QList<FilePiece>({{0, frame}}) << true << 1;
        QTest::newRow("one byte over after a counted frame")
            << bufferCap + 5 << QList<FilePiece>({{0, frame}}) << false << 0;
        QTest::newRow("pictures in the block over the cap")
            << bufferCap + pictures.size() << QList<FilePiece>({{bufferCap, pictures}}) << false
            << 0;
    }
    void bufferCapEndsTheCount()
    {
        QFETCH(qint64, size);
        QFETCH(QList<FilePiece>, pieces);
        QFETCH(bool, completed);
        QFETCH(int, frames);
        QTemporaryDir folder;
        const QString path = writeSparseFile(folder, QStringLiteral("cap.m2v"), size, pieces);
        QVERIFY(!path.isEmpty());
        StandardErrorCapture capture;
        const FrameCount count =
            countFile(formatRow(StreamFormat::Mpeg2), path, {false, true});
        QCOMPARE(count.completed, completed);
        QCOMPARE(count.frames, frames);
        QCOMPARE(capture.lines(), completed ? QByteArrayList()
                                            : QByteArrayList({"Read 20MB and found no frame!"}));
    }

    void failedReadEndsTheCount_data() { addFailedReadRows(); }
    void failedReadEndsTheCount()
    {
        QFETCH(qint64, failedReadResult);
        FailingInput input(repeated(extension(3), 100), 3 * readBlock, failedReadResult);
        const CounterRun run = countStream(input, false);
        QCOMPARE(run.count.frames, 0);
        QVERIFY(!run.count.completed);
        QCOMPARE(run.lines, QByteArrayList({"Frame count analyse at 1 of 3",
                                            "Couldn't read in.m2v for frame parsing."}));
    }
};

QTEST_APPLESS_MAIN(Mpeg2CounterTest)
#include "tst_mpeg2counter.moc"
