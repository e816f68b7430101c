// The one count every format runs through: which row a path chooses, each row's cap and failure
// lines, and the reading of a file's blocks in pieces, which must print what reading whole
// blocks prints.
#include "countframes.h"
#include "formattable.h"

#include "counterrun.h"
#include "stderrcapture.h"
#include "testinputs.h"

#include <QtTest>

Q_DECLARE_METATYPE(StreamFormat)

namespace {

CounterRun countInput(StreamFormat format, QIODevice &input)
{
    return countAs(format, input, QStringLiteral("in"), true, false);
}

// The lines with T taken out of the progress lines, since a pipe has no size.
QByteArrayList withoutTotals(QByteArrayList lines)
{
    for (QByteArray &line : lines) {
        if (line.startsWith("Frame count analyse at "))
            line.truncate(line.indexOf(" of "));
    }
    return lines;
}

} // namespace

class CountFormatTest : public QObject
{
    Q_OBJECT

private slots:
    void pathChoosesTheRow_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("format"); // -1: none
        const QList<QPair<const char *, int>> rows = {
            {"a.264", int(StreamFormat::H264)},       {"a.H264", int(StreamFormat::H264)},
            {"a.Avc", int(StreamFormat::H264)},       {"a.265", int(StreamFormat::Hevc)},
            {"a.h265", int(StreamFormat::Hevc)},      {"A.HEVC", int(StreamFormat::Hevc)},
            {"a.vc1", int(StreamFormat::Vc1)},        {"a.VC-1", int(StreamFormat::Vc1)},
            {"a.m4v", int(StreamFormat::Mpeg4Part2)}, {"a.M2V", int(StreamFormat::Mpeg2)},
            {"dir.265/a.mp4", -1},                    {"a.265.txt", -1},
            {"a265", -1},                             {"", -1}};
        for (const auto &row : rows)
            QTest::addRow("%s", row.first) << QString::fromLatin1(row.first) << row.second;
    }
    void pathChoosesTheRow()
    {
        QFETCH(QString, path);
        QFETCH(int, format);
        const FormatRow *row = formatOfPath(path);
        QCOMPARE(row ? int(row - &formatRow(StreamFormat::H264)) : -1, format);
    }

    // The cap counts every byte since the last consumed one; VC-1 and MPEG-4 Part 2 have none.
    // H.265 consumes an examined unit up to the end of its start code.
    void capOfEachFormat_data()
    {
        QTest::addColumn<StreamFormat>("format");
        QTest::addColumn<QByteArray>("lead");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("completed");
        const QList<QPair<StreamFormat, qint64>> caps = {{StreamFormat::H264, 41943040},
                                                          {StreamFormat::Hevc, 41943040},
                                                          {StreamFormat::Mpeg2, 20971520},
                                                          {StreamFormat::Vc1, 41943040}};
        for (const auto &cap : caps) {
            const char *ending = formatRow(cap.first).endings[0];
            QTest::addRow("%s, exactly the cap", ending)
                << cap.first << QByteArray() << cap.second << true;
            QTest::addRow("%s, one byte over", ending)
                << cap.first << QByteArray() << cap.second + 1 << (cap.first == StreamFormat::Vc1);
        }
        const QByteArray idr = QByteArray::fromHex("000001260180");
        QTest::newRow(".265, the cap after a consumed start code")
            << StreamFormat::Hevc << idr << qint64(41943040 + 3) << true;
        QTest::newRow(".265, one byte over after a consumed start code")
            << StreamFormat::Hevc << idr << qint64(41943040 + 4) << false;
    }
    void capOfEachFormat()
    {
        QFETCH(StreamFormat, format);
        QFETCH(QByteArray, lead);
        QFETCH(qint64, size);
        QFETCH(bool, completed);
        QTemporaryDir folder;
        const QString path = writeSparseFile(folder, QStringLiteral("zeros"), size, {{0, lead}});
        QVERIFY(!path.isEmpty());
        StandardErrorCapture capture;
        const FrameCount count = countFile(formatRow(format), path, {false, true});
        QCOMPARE(count.completed, completed);
        QCOMPARE(capture.lines().contains("Read 20MB and found no frame!"), !completed);
    }

    // An input that cannot be opened, and one whose read fails after the first block.
    void failureLinesOfEachFormat_data()
    {
        QTest::addColumn<StreamFormat>("format");
        QTest::addColumn<QByteArray>("openFailure");
        QTest::addColumn<QByteArray>("readFailure");
        const QByteArray pathInside[] = {"Couldn't open PATH for frame parsing.",
                                         "Couldn't read PATH for frame parsing."};
        const QByteArray pathAfter[] = {"Couldn't open for frame parsing: PATH",
                                        "Couldn't read for frame parsing: PATH"};
        QTest::newRow("h.264") << StreamFormat::H264 << pathInside[0] << pathInside[1];
        QTest::newRow("h.265") << StreamFormat::Hevc << pathInside[0] << pathInside[1];
        QTest::newRow("mpeg-2") << StreamFormat::Mpeg2 << pathInside[0] << pathInside[1];
        QTest::newRow("vc-1") << StreamFormat::Vc1 << pathAfter[0] << pathAfter[1];
        QTest::newRow("mpeg-4 part 2") << StreamFormat::Mpeg4Part2 << pathAfter[0] << pathAfter[1];
    }
    void failureLinesOfEachFormat()
    {
        QFETCH(StreamFormat, format);
        QFETCH(QByteArray, openFailure);
        QFETCH(QByteArray, readFailure);
        QTemporaryDir folder;
        const QString missing = folder.filePath(QStringLiteral("missing"));
        StandardErrorCapture capture;
        const FrameCount count = countFile(formatRow(format), missing, {true, true});
        QVERIFY(!count.completed);
        QCOMPARE(capture.lines(),
                 QByteArrayList({QByteArray(openFailure).replace("PATH", missing.toLocal8Bit())}));
        const int block = formatRow(format).scheme.readBlock;
        FailingInput input(filler(block), 3 * block, -1);
        const CounterRun run = countAs(format, input, QStringLiteral("in"), true, true);
        QVERIFY(!run.count.completed);
        QCOMPARE(run.count.frames, 0);
        QCOMPARE(run.lines, QByteArrayList({readFailure.replace("PATH", "in")}));
    }

    // Units at and around many piece boundaries of several read blocks: each format prints the
    // same lines whether its blocks are read in pieces (a file), in pieces every other one of
    // which a second thread reads ahead (a file on disk), or whole (a pipe), and the same count
    // and lines again when it gathers the structure on the way. T is 2.5 blocks and 77 bytes.
    void piecesPrintWhatWholeBlocksPrint_data()
    {
        QTest::addColumn<StreamFormat>("format");
        QTest::addColumn<QByteArray>("unit");
        QTest::addColumn<QByteArray>("total");
        QTest::newRow("h.264") << StreamFormat::H264 << QByteArray::fromHex("00000141880000000165")
                               << QByteArray("2.50004");
        QTest::newRow("h.265") << StreamFormat::Hevc << QByteArray::fromHex("000001020180000001")
                               << QByteArray("2.50004");
        QTest::newRow("mpeg-2") << StreamFormat::Mpeg2 << QByteArray::fromHex("000001b58fff03")
                                << QByteArray("2.50007");
        QTest::newRow("vc-1") << StreamFormat::Vc1 << QByteArray::fromHex("0000010d0000010d")
                              << QByteArray("2.50007");
        QTest::newRow("mpeg-4") << StreamFormat::Mpeg4Part2
                                << QByteArray::fromHex("000001b6500000010d") << QByteArray("2.50007");
    }
    void piecesPrintWhatWholeBlocksPrint()
    {
        QFETCH(StreamFormat, format);
        QFETCH(QByteArray, unit);
        QFETCH(QByteArray, total);
        const int size = 5 * formatRow(format).scheme.readBlock / 2 + 77;
        QByteArray stream = filler(size);
        int shift = 0;
        for (int boundary = 4096; boundary < size - 16; boundary += 4096)
            stream.replace(boundary - shift, unit.size(), unit), shift = (shift + 1) % 12;
        MemoryInput file(stream);
        PipeInput pipe(stream, 1 << 20);
        const CounterRun pieces = countInput(format, file);
        const CounterRun whole = countInput(format, pipe);
        QVERIFY(pieces.count.frames > 500);
        QCOMPARE(pieces.count.frames, whole.count.frames);
        QCOMPARE(withoutTotals(pieces.lines), withoutTotals(whole.lines));
        QTemporaryDir folder;
        const QString path = writeSparseFile(folder, QStringLiteral("stream"), size,
                                             {{0, stream}});
        QFile onDisk(path);
        QVERIFY(onDisk.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        const CounterRun ahead = countInput(format, onDisk);
        QCOMPARE(ahead.count.frames, pieces.count.frames);
        QCOMPARE(ahead.lines, pieces.lines);
        QCOMPARE(pieces.lines.count("Frame count analyse at 3 of " + total), 1);
        CountOptions structure;
        structure.listElements = true;
        structure.structure = true;
        MemoryInput again(stream);
        const CounterRun structured = capturedRun([&] {
            return countInput(formatRow(format), again, QStringLiteral("in"), structure);
        });
        QCOMPARE(structured.count.frames, pieces.count.frames);
        QCOMPARE(structured.lines, pieces.lines);
    }

    // A read that fails inside a block (here where a file's piece of it would begin) ends that
    // block where it failed; the block's lines are printed and the failure shows at the next
    // read.
    void failureInsideABlockEndsItThere_data() { addFailedReadRows(); }
    void failureInsideABlockEndsItThere()
    {
        QFETCH(qint64, failedReadResult);
        const int block = formatRow(StreamFormat::H264).scheme.readBlock;
        QByteArray delivered = placed(QByteArray(), 0, QByteArray::fromHex("0000016588"));
        delivered = placed(delivered, block + 300000, QByteArray::fromHex("0000014188"));
        delivered = placed(delivered, block + block / 4 - 1, "x");
        FailingInput input(delivered, 3 * block, failedReadResult);
        const CounterRun run = countInput(StreamFormat::H264, input);
        QVERIFY(!run.count.completed);
        QCOMPARE(run.lines, QByteArrayList({"Frame count analyse at 1 of 3", "0 : IDR (0x65)",
                                            "Frame count analyse at 2 of 3", "1 : P (0x41)",
                                            "Couldn't read in for frame parsing."}));
    }
};

QTEST_APPLESS_MAIN(CountFormatTest)
#include "tst_countframes.moc"
