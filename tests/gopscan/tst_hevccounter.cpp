// The H.265 counter on synthetic streams: what starts a picture, the listing, the summary and
// its GOP measure and block boundaries. Its cap and failure lines are tested with every format's.
#include "countframes.h"
#include "formattable.h"

#include "counterrun.h"
#include "streambuilders.h"
#include "stderrcapture.h"
#include "testinputs.h"

#include <QtTest>

namespace {

using namespace HevcStream;

// Progress lines default to off, so `lines` holds only the listing and the summary that the
// comparisons below expect.
CounterRun countBytes(const QByteArray &stream, bool listElements = false, bool noProgress = true)
{
    return countBytesAs(StreamFormat::Hevc, stream, listElements, noProgress);
}

} // namespace

// Each `_data` slot feeds rows to the slot of the same name, which runs once per row.
class HevcCounterTest : public QObject
{
    Q_OBJECT

private slots:
    // The count is the number of pictures itself; the last lines give the GOP measure.
    void countsPictures_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("pictures");
        QTest::addColumn<int>("maxGopSize");

        QTest::newRow("empty") << QByteArray() << 0 << 0;
        QTest::newRow("five bytes are too short to examine")
            << QByteArray::fromHex("0000012601") << 0 << 0;
        // The IDR starts the only GOP, so it spans all ten pictures.
        QTest::newRow("an IDR and nine trailing pictures")
            << pictures(QList<int>{IdrWRadl} + trailing(9)) << 10 << 10;
        // Nine slice segments in all give three pictures, so only a picture's first segment adds
        // to the count; with no IRAP after the IDR, the GOP is 3.
        QTest::newRow("later slice segments count with their picture")
            << picture(IdrWRadl, 3) + picture(TrailR, 4) + picture(TrailN, 2) << 3 << 3;
        // Only the two layer-0 units count. The third argument of `unit` is the layer, and layers
        // 1, 33 and 63 are passed over.
        QTest::newRow("slices of layer 1 and of layers 32 and up do not count")
            << picture(IdrWRadl) + unit(IdrWRadl, true, 1) + picture(TrailR)
                   + unit(TrailR, true, 1) + unit(TrailR, true, 33) + unit(CraNut, true, 63)
            << 2 << 2;
        // The GOPs run 10 11, then 22 12 13 14, then 23 15 24 31, so the largest is 4. Types 24
        // and 31 are counted as pictures but start no GOP.
        QTest::newRow("reserved VCL types count, 22 and 23 start a GOP")
            << pictures({10, 11, 22, 12, 13, 14, 23, 15, 24, 31}) << 10 << 4;
        // Seven units that are not pictures come before the IDR and leave the count at one.
        QTest::newRow("parameter sets, delimiters and SEI start no picture")
            << unit(Aud) + unit(Vps) + unit(Sps) + unit(Pps) + unit(PrefixSei) + unit(40)
                   + unit(63) + picture(IdrNLp)
            << 1 << 1;
        // A zero put before each picture's three-byte start code makes it a four-byte one. The
        // count and the single GOP of 3 stay as with three-byte codes.
        QByteArray fourByteCodes;
        for (const QByteArray &one : {picture(IdrWRadl), picture(TrailR), picture(TrailN)})
            fourByteCodes += '\0' + one;
        QTest::newRow("4-byte start codes") << fourByteCodes << 3 << 3;
        // The search resumes right after the examined start code, so a start code beginning in
        // the header bytes is found; that header (00 00, lead byte 01) starts no picture.
        QTest::newRow("start code right after a start code")
            << QByteArray::fromHex("000001000001") + unit(CraNut) << 1 << 1;
        // The header's top bit is set, yet the unit still counts as a picture.
        QTest::newRow("the forbidden bit is not looked at")
            << QByteArray::fromHex("000001a601c4") + filler(3) << 1 << 1;
        // The GOPs are 3 leading pictures, the IDR with 5 more (6), and the CRA with 2 more (3),
        // so the largest is 6 of the 12 pictures.
        QTest::newRow("pictures before the first IRAP picture are a GOP of their own")
            << pictures(trailing(3) + QList<int>{IdrWRadl} + trailing(5) + QList<int>{CraNut}
                        + trailing(2))
            << 12 << 6;
        // The 7 pictures before the BLA outnumber the BLA's own GOP of 4.
        QTest::newRow("leading pictures before the first IRAP picture outnumber the rest")
            << pictures(trailing(7) + QList<int>{BlaWLp} + trailing(3)) << 11 << 7;
        // IDR plus 2 makes 3. CRA, RASL and 4 trailing make 6, and this last GOP is still measured
        // at the end of the stream.
        QTest::newRow("the GOP after the last IRAP picture is measured")
            << pictures(QList<int>{IdrWRadl} + trailing(2) + QList<int>{CraNut, RaslN}
                        + trailing(4))
            << 9 << 6;
        // With no IRAP picture, the whole stream is one GOP.
        QTest::newRow("no IRAP picture at all") << pictures(trailing(5)) << 5 << 5;
        // Each IRAP picture starts its own GOP, so each GOP holds one picture.
        QTest::newRow("IRAP pictures only") << pictures({IdrNLp, IdrNLp, IdrNLp}) << 3 << 1;
    }
    void countsPictures()
    {
        QFETCH(QByteArray, stream);
        QFETCH(int, pictures);
        QFETCH(int, maxGopSize);
        const CounterRun run = countBytes(stream);
        QVERIFY(run.count.completed);
        QCOMPARE(run.count.frames, pictures);
        // This guards `mid` so that a short listing fails here and is not compared with fewer than
        // three lines.
        QVERIFY(run.lines.size() >= 3);
        QCOMPARE(run.lines.mid(run.lines.size() - 3),
                 QByteArrayList({"", "max gop size: " + QByteArray::number(maxGopSize), ""}));
    }

    void summaryBlocks_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QByteArrayList>("summary");

        // When no picture is counted, both blocks are left out and only the GOP line between blank
        // lines remains.
        QTest::newRow("nothing counted")
            << QByteArray::fromHex("00000126010000012601")
            << QByteArrayList({"", "max gop size: 0", ""});
        // Parameter sets of any layer, with or without the top bit after the header, by their
        // first header byte; pictures by theirs, in ascending byte value.
        QTest::newRow("both blocks, entries in ascending byte value")
            << unit(Pps) + unit(Sps) + unit(Vps) + unit(Vps, false) + unit(Sps, true, 1)
                   + unit(Pps, true, 40) + unit(Aud) + picture(IdrWRadl) + picture(TrailR)
                   + picture(TrailN, 2) + picture(RaslN) + picture(TrailR) + picture(CraNut)
                   + picture(26) + picture(IdrWRadl)
            << QByteArrayList({"",
                               "counted:",
                               "TRAIL_N (0x00) 1 times.",
                               "TRAIL_R (0x02) 2 times.",
                               "RASL_N (0x10) 1 times.",
                               "IDR_W_RADL (0x26) 2 times.",
                               "CRA_NUT (0x2a) 1 times.",
                               "reserved (0x34) 1 times.",
                               "",
                               "parameter sets:",
                               "VPS (0x40) 2 times.",
                               "SPS (0x42) 2 times.",
                               "PPS (0x44) 1 times.",
                               "PPS (0x45) 1 times.",
                               "",
                               "max gop size: 5",
                               ""});
        // When pictures were counted, the parameter-set heading is printed even with nothing under
        // it.
        QTest::newRow("pictures without parameter sets keep the heading")
            << picture(TrailR) + picture(TrailR)
            << QByteArrayList({"", "counted:", "TRAIL_R (0x02) 2 times.", "", "parameter sets:",
                               "", "max gop size: 2", ""});
        // A TRAIL_R unit built with `false` starts no picture here, so nothing is counted and no
        // blocks are printed.
        QTest::newRow("parameter sets without pictures leave both blocks out")
            << unit(Vps) + unit(Sps) + unit(Pps) + unit(TrailR, false)
            << QByteArrayList({"", "max gop size: 0", ""});
    }
    void summaryBlocks()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QByteArrayList, summary);
        // This compares the whole line list. No listing lines come first, because listing is off.
        QCOMPARE(countBytes(stream).lines, summary);
    }

    // Every named type and every reserved one, as its listing line shows it.
    void namesEachType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("label");
        // Each label's hex value is the type doubled: type 1 shows as 0x02 and type 21 as 0x2a. It
        // is the first header byte at layer 0.
        const QList<QPair<int, QByteArray>> names = {
            {0, "TRAIL_N (0x00)"},   {1, "TRAIL_R (0x02)"},     {2, "TSA_N (0x04)"},
            {3, "TSA_R (0x06)"},     {4, "STSA_N (0x08)"},      {5, "STSA_R (0x0a)"},
            {6, "RADL_N (0x0c)"},    {7, "RADL_R (0x0e)"},      {8, "RASL_N (0x10)"},
            {9, "RASL_R (0x12)"},    {10, "reserved (0x14)"},   {15, "reserved (0x1e)"},
            {16, "BLA_W_LP (0x20)"}, {17, "BLA_W_RADL (0x22)"}, {18, "BLA_N_LP (0x24)"},
            {19, "IDR_W_RADL (0x26)"}, {20, "IDR_N_LP (0x28)"}, {21, "CRA_NUT (0x2a)"},
            {22, "reserved (0x2c)"}, {23, "reserved (0x2e)"},   {31, "reserved (0x3e)"}};
        for (const auto &name : names)
            QTest::addRow("%d", name.first) << name.first << name.second;
    }
    void namesEachType()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, label);
        // The leading TRAIL_R fixes the first listing line, so only the second line varies with
        // the row. Listing numbers start at 0.
        const CounterRun run = countBytes(picture(TrailR) + picture(type), true);
        QCOMPARE(run.lines.mid(0, 2), QByteArrayList({"0 : TRAIL_R (0x02)", "1 : " + label}));
        // Every type here counts as a picture, reserved VCL types 22, 23 and 31 included.
        QCOMPARE(run.count.frames, 2);
    }

    void unexaminedStartCodeAtTheEndIsDropped()
    {
        // The trailing five bytes are too short to examine, as in the five-byte row, so they add
        // no picture.
        const CounterRun run = countBytes(picture(IdrWRadl) + QByteArray::fromHex("0000010201"));
        QCOMPARE(run.count.frames, 1);
    }
};

QTEST_APPLESS_MAIN(HevcCounterTest)
#include "tst_hevccounter.moc"
