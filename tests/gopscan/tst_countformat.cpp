// The one count every format runs through: which row a path chooses, and the reading of a
// file's blocks in pieces, which must print what reading whole blocks prints.
#include "countformat.h"
#include "formattable.h"

#include "counterrun.h"
#include "testinputs.h"

#include <QtTest>

Q_DECLARE_METATYPE(StreamFormat)

namespace {

CounterRun countInput(StreamFormat format, QIODevice &input)
{
    return capturedRun([&] {
        return countFormatInput(frameFormat(format), input, QStringLiteral("in"), {true, false});
    });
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
        const FrameFormat *row = formatOfPath(path);
        QCOMPARE(row ? int(row - &frameFormat(StreamFormat::H264)) : -1, format);
    }

    // Units at and around many piece boundaries of several read blocks: each format prints the
    // same lines whether its blocks are read in pieces (a file) or whole (a pipe).
    void piecesPrintWhatWholeBlocksPrint_data()
    {
        QTest::addColumn<StreamFormat>("format");
        QTest::addColumn<QByteArray>("unit");
        QTest::newRow("h.264") << StreamFormat::H264 << QByteArray::fromHex("00000141880000000165");
        QTest::newRow("h.265") << StreamFormat::Hevc << QByteArray::fromHex("000001020180000001");
        QTest::newRow("mpeg-2") << StreamFormat::Mpeg2 << QByteArray::fromHex("000001b58fff03");
        QTest::newRow("vc-1") << StreamFormat::Vc1 << QByteArray::fromHex("0000010d0000010d");
    }
    void piecesPrintWhatWholeBlocksPrint()
    {
        QFETCH(StreamFormat, format);
        QFETCH(QByteArray, unit);
        const int size = 5 * frameFormat(format).scheme.readBlock / 2 + 77;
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
        QCOMPARE(pieces.lines.count(QByteArray("Frame count analyse at 3 of ")
                                    + frameFormat(format).totalText(double(size)
                                        / frameFormat(format).scheme.readBlock)),
                 1);
    }

    // A read that fails inside a block (here where a file's piece of it would begin) ends that
    // block where it failed; the block's lines are printed and the failure shows at the next
    // read.
    void failureInsideABlockEndsItThere_data() { addFailedReadRows(); }
    void failureInsideABlockEndsItThere()
    {
        QFETCH(qint64, failedReadResult);
        const int block = frameFormat(StreamFormat::H264).scheme.readBlock;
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
#include "tst_countformat.moc"
