// The cases every format's count runs, one table keyed by format: start codes split by a block
// boundary, failed reads, the buffer cap, inputs too short to search, and the listing between
// progress lines.
#include "countframes.h"
#include "formattable.h"

#include "counterrun.h"
#include "stderrcapture.h"
#include "streambuilders.h"
#include "testinputs.h"

#include <QtTest>

namespace {

// The read blocks of the NAL unit formats and of the others, and the caps.
constexpr int nalReadBlock = 2097152;
// One MiB read block for the formats that are not NAL unit formats. Sizes below are multiples of
// it, so T in progress lines is the input size over this block.
constexpr int readBlock = 1048576;
// 40 MiB, twenty NAL read blocks. An H.264 input of exactly this many unconsumed bytes still
// completes; one byte more ends the count.
constexpr qint64 nalBufferCap = 41943040;
// 20 MiB, twenty MPEG-2 read blocks. It plays the same role for MPEG-2 as the NAL cap does for the
// NAL unit formats.
constexpr qint64 mpeg2BufferCap = 20971520;

} // namespace

// Needed so a StreamFormat can sit in a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(StreamFormat)

class CounterCasesTest : public QObject
{
    Q_OBJECT

private slots:
    // The examined bytes of a start code cut by the block boundary after each of their bytes:
    // examined once, after the block that completes them. Where the format lists pictures, the
    // picture is listed before the second progress line exactly when the first block holds all
    // of its examined bytes.
    void startCodeSplitAcrossBlocks_data()
    {
        QTest::addColumn<StreamFormat>("format");
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QByteArray>("listed"); // empty where the format lists nothing
        QTest::addColumn<bool>("listedInFirstBlock");
        QTest::addColumn<QByteArray>("tally");
        // Each NAL case is run with both the 3-byte and the 4-byte start code, since the split
        // point moves with the code's length.
        const QByteArrayList nalCodes = {QByteArray::fromHex("000001"),
                                         QByteArray::fromHex("00000001")};
        // H.264: start code, header, lead byte.
        for (const QByteArray &code : nalCodes) {
            // Start code, header 0x41 (P) and the lead byte 0x88, whose top bit is set. With the
            // 3-byte code these are 5 bytes, so `first` runs 0 to 5.
            const QByteArray split = code + QByteArray::fromHex("4188");
            for (int first = 0; first <= code.size() + 2; ++first) {
                // The split bytes start `first` bytes before the block boundary, after an IDR
                // picture at offset 0. For example, first 2 leaves only 00 00 in the first block.
                QByteArray stream = placed(H264Stream::picture(0x65), nalReadBlock - first, split);
                // A picture after the boundary makes the input 2097152 + 1000 + 13 bytes. T is
                // therefore 1.00048, as the second progress line the test looks for shows.
                stream = placed(stream, nalReadBlock + 1000, H264Stream::picture(0x01));
                // The split picture is listed in the first block only when first equals
                // split.size(), that is, when all of its examined bytes came before the boundary.
                QTest::addRow("h.264, %d-byte code, %d in the first block", int(code.size()), first)
                    << StreamFormat::H264 << stream << 2 << QByteArray("1 : P (0x41)")
                    << (first == split.size()) << QByteArray("P (0x41) 1 times.");
            }
        }
        // H.265: start code, both header bytes, the byte after them.
        for (const QByteArray &code : nalCodes) {
            // The TRAIL_R header bytes (type 1 shifted left once, then temporal id 1), followed by
            // 0xC4 with first_slice_segment_in_pic_flag set. That is one byte more than the H.264
            // split, so the loop runs one step further.
            const QByteArray split = code + QByteArray::fromHex("0201c4");
            for (int first = 0; first <= code.size() + 3; ++first) {
                QByteArray stream = placed(HevcStream::picture(HevcStream::IdrWRadl),
                                           nalReadBlock - first, split);
                // A 14-byte unit at nalReadBlock + 1000 gives the same input size ratio, 1.00048,
                // as in the H.264 rows.
                stream = placed(stream, nalReadBlock + 1000, HevcStream::picture(HevcStream::TrailN));
                QTest::addRow("h.265, %d-byte code, %d in the first block", int(code.size()), first)
                    << StreamFormat::Hevc << stream << 3 << QByteArray("1 : TRAIL_R (0x02)")
                    << (first == split.size()) << QByteArray("TRAIL_R (0x02) 1 times.");
            }
        }
        // MPEG-2: an extension, the start code and the picture_structure byte included.
        for (int first = 0; first <= 8; ++first) {
            using Mpeg2Stream::extension;
            // A top-field extension (picture_structure 1) is split across the boundary after a
            // frame extension (3) at offset 0.
            QByteArray stream = placed(extension(3), readBlock - first, extension(1));
            // A bottom field and another frame follow. The expected 3 fits two frame pictures plus
            // one field pair.
            stream = placed(stream, readBlock + 500, extension(2) + extension(3));
            // MPEG-2 lists no pictures, so the listed and tally columns stay empty and only the
            // frame count is checked.
            QTest::addRow("mpeg-2, %d in the first block", first)
                << StreamFormat::Mpeg2 << stream << 3 << QByteArray() << false << QByteArray();
        }
        // MPEG-4 Part 2 (and VC-1, which shares its count): the start code alone.
        for (int first = 0; first <= 4; ++first) {
            // The bare four-byte 000001B6 code is cut at every point from none to all of it in the
            // first block, with a whole frame start code at offset 0.
            QByteArray stream = placed(frameStartCode("000001b6"), readBlock - first,
                                       QByteArray::fromHex("000001b6"));
            // A third code after the boundary completes the three expected frames.
            stream = placed(stream, readBlock + 100, frameStartCode("000001b6"));
            QTest::addRow("mpeg-4 part 2, %d in the first block", first)
                << StreamFormat::Mpeg4Part2 << stream << 3 << QByteArray() << false
                << QByteArray();
        }
    }
    void startCodeSplitAcrossBlocks()
    {
        QFETCH(StreamFormat, format);
        QFETCH(QByteArray, stream);
        QFETCH(int, frames);
        QFETCH(QByteArray, listed);
        QFETCH(bool, listedInFirstBlock);
        QFETCH(QByteArray, tally);
        const bool lists = !listed.isEmpty();
        // Listing formats run with progress lines so that the listing can be located against them.
        // Formats that list nothing run with noProgress, and only their frame count is compared.
        const CounterRun run = countBytesAs(format, stream, lists, !lists);
        QCOMPARE(run.count.frames, frames);
        if (!lists)
            return;
        // The second progress line marks the start of the second block. Any listing line before it
        // was produced from the first block.
        const int secondProgress = run.lines.indexOf("Frame count analyse at 2 of 1.00048");
        QVERIFY(secondProgress > 0);
        const int listedAt = run.lines.indexOf(listed);
        QVERIFY(listedAt > 0);
        // A picture whose examined bytes straddle the boundary is examined once, after the
        // completing block, so its listing line falls after this progress line.
        QCOMPARE(listedAt < secondProgress, listedInFirstBlock);
        QVERIFY(run.lines.contains(tally));
    }

    // A read that fails before the input's end ends the count with the format's read failure
    // line after the progress lines so far, and no summary.
    void failedReadEndsTheCount_data()
    {
        QTest::addColumn<StreamFormat>("format");
        QTest::addColumn<QByteArray>("delivered");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("failedReadResult");
        QTest::addColumn<QByteArrayList>("lines");
        // These match the rows of addFailedReadRows, but are kept as pairs so each can be crossed
        // with every format in one table.
        const QList<QPair<const char *, qint64>> failures = {{"read error", -1},
                                                             {"nothing read before the end", 0}};
        for (const auto &failure : failures) {
            QTest::addRow("h.264, %s", failure.first)
                << StreamFormat::H264
                << placed(H264Stream::picture(0x65), nalReadBlock - 1, "x") << qint64(2 * nalReadBlock)
                << QStringLiteral("in.264") << failure.second
                << QByteArrayList({"Frame count analyse at 1 of 2",
                                   "Couldn't read in.264 for frame parsing."});
            // Only the 1200 bytes of 100 frame extensions are delivered while the input claims 3
            // MiB. The first block's progress line is still expected before the failure line.
            QTest::addRow("mpeg-2, %s", failure.first)
                << StreamFormat::Mpeg2
                << Mpeg2Stream::repeated(Mpeg2Stream::extension(3), 100) << qint64(3 * readBlock)
                << QStringLiteral("in.m2v") << failure.second
                << QByteArrayList({"Frame count analyse at 1 of 3",
                                   "Couldn't read in.m2v for frame parsing."});
            // VC-1's failure line puts the path after the colon, unlike the other two formats.
            QTest::addRow("vc-1, %s", failure.first)
                << StreamFormat::Vc1 << frameStartCode("0000010d") << qint64(readBlock)
                << QStringLiteral("in.vc1") << failure.second
                << QByteArrayList({"Frame count analyse at 1 of 1",
                                   "Couldn't read for frame parsing: in.vc1"});
        }
    }
    void failedReadEndsTheCount()
    {
        QFETCH(StreamFormat, format);
        QFETCH(QByteArray, delivered);
        QFETCH(qint64, size);
        QFETCH(QString, path);
        QFETCH(qint64, failedReadResult);
        QFETCH(QByteArrayList, lines);
        // The failing input's size() sets T in the progress lines, while its reads run out of
        // bytes much earlier.
        FailingInput input(delivered, size, failedReadResult);
        const CounterRun run = countAs(format, input, path, false, false);
        QCOMPARE(run.count.frames, 0);
        // The frame count is 0 and completed is false, because a failed read discards what was
        // counted and prints no summary.
        QVERIFY(!run.count.completed);
        QCOMPARE(run.lines, lines);
    }

    // The cap counts every byte since the last consumed one and is tested before the new block
    // is searched: exactly the cap goes on, one byte more ends the count and discards what was
    // counted before.
    void bufferCapEndsTheCount_data()
    {
        QTest::addColumn<StreamFormat>("format");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QList<FilePiece>>("pieces");
        QTest::addColumn<bool>("noProgress");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("progressLines");
        QTest::addColumn<QByteArrayList>("after"); // the lines after the progress lines

        const QString h264 = QStringLiteral("cap.264");
        // A bare IDR start code, header and lead byte in 5 bytes. As the first piece of a sparse
        // file it is the only picture, and it is consumed.
        const QByteArray idr = QByteArray::fromHex("0000016588");
        // Both formats expect this same cap line, H.264 included.
        const QByteArrayList capLine = {"Read 20MB and found no frame!"};
        const QByteArrayList noPicture = {"", "max gop size: 0", ""};
        const QByteArrayList onePicture = {"", "counted:", "IDR (0x65) 1 times.", "", "sps/pps:",
                                           "",  "max gop size: 1", ""};
        const QList<FilePiece> none;
        const qint64 cap = nalBufferCap;
        // A sparse file of zeros holds 00 00 but never 00 00 01, so nothing is consumed. Exactly
        // 20 blocks of 2 MiB give 20 progress lines and the no-picture summary.
        QTest::newRow("h.264, exactly the cap")
            << StreamFormat::H264 << h264 << cap << none << false << true << -1 << 20 << noPicture;
        // The 21st block would bring the unconsumed bytes to cap + 1. That is caught before the
        // block is searched and before its progress line, so 20 lines remain and frames drops to
        // 0.
        QTest::newRow("h.264, one byte over")
            << StreamFormat::H264 << h264 << cap + 1 << none << false << false << 0 << 20 << capLine;
        // The consumed picture frees its 5 bytes, so cap + 5 still completes. It takes 21 blocks
        // and prints the one-picture summary.
        QTest::newRow("h.264, the cap after a consumed picture")
            << StreamFormat::H264 << h264 << cap + idr.size() << QList<FilePiece>({{0, idr}})
            << false << true << 0 << 21 << onePicture;
        QTest::newRow("h.264, one byte over after a consumed picture")
            << StreamFormat::H264 << h264 << cap + idr.size() + 1 << QList<FilePiece>({{0, idr}})
            << false << false << 0 << 20 << capLine;
        // Even with a picture 10 bytes into the 21st block, the cap check comes first and ends the
        // count.
        QTest::newRow("h.264, a picture in the block over the cap")
            << StreamFormat::H264 << h264 << cap + 100 << QList<FilePiece>({{cap + 10, idr}})
            << false << false << 0 << 20 << capLine;

        const QString mpeg2 = QStringLiteral("cap.m2v");
        // An extension start code with picture_structure 3 in its last byte. Counting it frees its
        // first four bytes, so cap + 4 is the largest size that goes on.
        const QByteArray frame = QByteArray::fromHex("000001b58fff03");
        const QByteArray pictures = Mpeg2Stream::repeated(Mpeg2Stream::extension(3), 1000);
        const qint64 mpeg2Cap = mpeg2BufferCap;
        // noProgress is set, so no progress lines are expected and `after` holds every line
        // printed.
        QTest::newRow("mpeg-2, exactly the cap")
            << StreamFormat::Mpeg2 << mpeg2 << mpeg2Cap << none << true << true << 0 << 0
            << QByteArrayList();
        QTest::newRow("mpeg-2, one byte over")
            << StreamFormat::Mpeg2 << mpeg2 << mpeg2Cap + 1 << none << true << false << 0 << 0
            << capLine;
        QTest::newRow("mpeg-2, the cap after a counted frame")
            << StreamFormat::Mpeg2 << mpeg2 << mpeg2Cap + 4 << QList<FilePiece>({{0, frame}})
            << true << true << 1 << 0 << QByteArrayList();
        QTest::newRow("mpeg-2, one byte over after a counted frame")
            << StreamFormat::Mpeg2 << mpeg2 << mpeg2Cap + 5 << QList<FilePiece>({{0, frame}})
            << true << false << 0 << 0 << capLine;
        // A thousand frame extensions sit right at the cap. They are never searched, because the
        // block holding them exceeds the cap.
        QTest::newRow("mpeg-2, pictures in the block over the cap")
            << StreamFormat::Mpeg2 << mpeg2 << mpeg2Cap + pictures.size()
            << QList<FilePiece>({{mpeg2Cap, pictures}}) << true << false << 0 << 0 << capLine;
    }
    void bufferCapEndsTheCount()
    {
        QFETCH(StreamFormat, format);
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(QList<FilePiece>, pieces);
        QFETCH(bool, noProgress);
        QFETCH(bool, completed);
        QFETCH(int, frames);
        QFETCH(int, progressLines);
        QFETCH(QByteArrayList, after);
        QTemporaryDir folder;
        // An empty path means the sparse file couldn't be written, and the test stops here.
        const QString path = writeSparseFile(folder, name, size, pieces);
        QVERIFY(!path.isEmpty());
        // The capture starts before the count so that every progress and summary line lands in
        // `lines`.
        StandardErrorCapture capture;
        const FrameCount count = countFile(formatRow(format), path, {false, noProgress});
        QCOMPARE(count.completed, completed);
        QCOMPARE(count.frames, frames);
        const QByteArrayList lines = capture.lines();
        QCOMPARE(progressLinesIn(lines).size(), progressLines);
        // This assumes the progress lines come first. The remaining lines must equal the summary,
        // the cap line, or nothing.
        QCOMPARE(lines.mid(progressLines), after);
    }

    // Fewer bytes than the format's smallest searched buffer end the scan before its first
    // progress line; the count still prints what it prints at the end.
    void tinyInputs_data()
    {
        QTest::addColumn<StreamFormat>("format");
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QByteArrayList>("lines");
        const QByteArrayList noGop = {"", "max gop size: 0", ""};
        // With no searchable buffer, H.264 leaves frames at -1 and still prints its closing gop
        // summary.
        QTest::newRow("h.264, empty") << StreamFormat::H264 << QByteArray() << -1 << noGop;
        QTest::newRow("h.264, four bytes")
            << StreamFormat::H264 << QByteArray::fromHex("00000165") << -1 << noGop;
        // H.265 gives 0 frames where H.264 gives -1, with the same summary.
        QTest::newRow("h.265, empty") << StreamFormat::Hevc << QByteArray() << 0 << noGop;
        QTest::newRow("h.265, five bytes")
            << StreamFormat::Hevc << QByteArray::fromHex("0000012601") << 0 << noGop;
        // Five bytes are below MPEG-2's smallest searched buffer. It prints nothing at all, not
        // even a summary.
        QTest::newRow("mpeg-2, five bytes")
            << StreamFormat::Mpeg2 << QByteArray::fromHex("000001b58f") << 0 << QByteArrayList();
        // Six bytes are searched, so one progress line appears with T = 6 / 1048576 = 5.72205e-06.
        QTest::newRow("mpeg-2, six bytes are searched")
            << StreamFormat::Mpeg2 << QByteArray::fromHex("000001b58fff") << 0
            << QByteArrayList({"Frame count analyse at 1 of 5.72205e-06"});
    }
    void tinyInputs()
    {
        QFETCH(StreamFormat, format);
        QFETCH(QByteArray, stream);
        QFETCH(int, frames);
        QFETCH(QByteArrayList, lines);
        // Listing and progress are both on, so any stray line from a too-short input would show in
        // the comparison.
        const CounterRun run = countBytesAs(format, stream, true, false);
        QCOMPARE(run.lines, lines);
        QCOMPARE(run.count.frames, frames);
    }

    // Progress lines, each followed by the listing lines of the pictures counted in its block;
    // T of a 3 MiB input in 2 MiB blocks is 1.5.
    void listingFollowsEachProgressLine_data()
    {
        QTest::addColumn<StreamFormat>("format");
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QByteArrayList>("lines");
        // This one-byte array hides the filler() function inside this method. placed() still pads
        // with its own filler.
        const QByteArray filler(1, char(0xA5));
        {
            using namespace H264Stream;
            QByteArray stream = picture(0x65) + picture(0x41);
            stream = placed(stream, nalReadBlock - 2, picture(0x41));
            stream = placed(stream, nalReadBlock + 100, picture(0x01));
            // The single byte ends the input at exactly 3 MiB, which makes T 1.5 in 2 MiB blocks.
            stream = placed(stream, 3 * nalReadBlock / 2 - 1, filler);
            QTest::newRow("h.264") << StreamFormat::H264 << stream
                                   << QByteArrayList({"Frame count analyse at 1 of 1.5",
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
                                                      ""});
        }
        {
            using namespace HevcStream;
            // The VPS is tallied under parameter sets and is not listed as a picture. Listed
            // values are the first header byte, for example IDR_W_RADL 19 shifted left once gives
            // 0x26.
            QByteArray stream = unit(Vps) + picture(IdrWRadl) + picture(TrailR);
            stream = placed(stream, nalReadBlock - 2, picture(TrailN));
            // A two-segment CRA picture is listed and counted once, because only its first segment
            // carries first_slice_segment_in_pic_flag.
            stream = placed(stream, nalReadBlock + 100, picture(CraNut, 2));
            stream = placed(stream, 3 * nalReadBlock / 2 - 1, filler);
            QTest::newRow("h.265") << StreamFormat::Hevc << stream
                                   << QByteArrayList({"Frame count analyse at 1 of 1.5",
                                                      "0 : IDR_W_RADL (0x26)",
                                                      "1 : TRAIL_R (0x02)",
                                                      "Frame count analyse at 2 of 1.5",
                                                      "2 : TRAIL_N (0x00)",
                                                      "3 : CRA_NUT (0x2a)",
                                                      "",
                                                      "counted:",
                                                      "TRAIL_N (0x00) 1 times.",
                                                      "TRAIL_R (0x02) 1 times.",
                                                      "IDR_W_RADL (0x26) 1 times.",
                                                      "CRA_NUT (0x2a) 1 times.",
                                                      "",
                                                      "parameter sets:",
                                                      "VPS (0x40) 1 times.",
                                                      "",
                                                      "max gop size: 3",
                                                      ""});
        }
    }
    void listingFollowsEachProgressLine()
    {
        QFETCH(StreamFormat, format);
        QFETCH(QByteArray, stream);
        QFETCH(QByteArrayList, lines);
        // The whole output is compared line by line, so the order of the counted and parameter-set
        // tallies matters too.
        QCOMPARE(countBytesAs(format, stream, true, false).lines, lines);
    }
};

// The counts need no QApplication, so the test runs without one.
QTEST_APPLESS_MAIN(CounterCasesTest)
#include "tst_countercases.moc"
