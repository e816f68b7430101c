// The structure gathered on the count's pass: headers that a block or a piece of a block cuts,
// a header cut by the end of the input, the count left as it is; the bit reading and the JSON
// strings beneath it.
#include "formats/bitreader.h"
#include "report/jsonreport.h"

#include "counterrun.h"

#include <QtTest>

#include <array>
#include <numeric>
#include <random>

namespace {

constexpr int piece = 256 * 1024; // a file's read block is scanned in pieces of this size

// A bit reader that takes one bit at a time from the unit's bytes, laid out beforehand: 03
// after two zero bytes left out, zeros from a byte below 03 there on and from the input's end on.
class OneBitAtATime
{
public:
    OneBitAtATime(const uchar *data, int size, bool removal)
    {
        int index = 0;
        int zeros = 0;
        bool unitEnded = false;
        bool pastEnd = false;
        for (int fetched = 0; fetched < size + 48; ++fetched) {
            int byte = 0;
            if (!unitEnded && index >= size) {
                pastEnd = true;
            } else if (!unitEnded) {
                byte = data[index++];
                if (removal && zeros >= 2 && byte < 3) {
                    unitEnded = true;
                    byte = -1;
                } else if (removal && zeros >= 2 && byte == 3) {
                    zeros = 0;
                    byte = index < size ? data[index++] : -2;
                    pastEnd = byte == -2;
                }
                if (byte >= 0)
                    zeros = byte == 0 ? zeros + 1 : 0;
                byte = qMax(byte, 0);
            }
            for (int bit = 7; bit >= 0; --bit) {
                m_bits << ((byte >> bit) & 1);
                m_pastEnd << pastEnd;
            }
        }
    }

    quint32 bits(int &position, int count) const
    {
        quint32 value = 0;
        for (int i = 0; i < count; ++i)
            value = value << 1 | quint32(m_bits[position++]);
        return value;
    }

    quint32 unsignedExpGolomb(int &position) const
    {
        int zeros = 0;
        while (m_bits[position++] == 0) {
            if (++zeros > 31 || m_pastEnd[position - 1])
                return 0xffffffffu;
        }
        return zeros == 0 ? 0 : (1u << zeros) - 1 + bits(position, zeros);
    }

    // Whether reading the bits before `position` reached past the end.
    bool pastEndAt(int position) const { return position > 0 && m_pastEnd[position - 1]; }

private:
    QList<int> m_bits;
    QList<bool> m_pastEnd;
};

// A video object layer with a 15-bit vop_time_increment (resolution 30000).
QByteArray videoObjectLayer()
{
    return QByteArray::fromHex("00000120") + QByteArray::fromHex("00845d4c20") + filler(8);
}

// A VOP header: vop_coding_type, modulo_time_base 0, marker, a 15-bit vop_time_increment,
// marker, vop_coded, then filler.
QByteArray vop(int codingType, bool coded)
{
    // 2 + 1 + 1 + 15 + 1 + 1 = 21 bits, left-aligned in three bytes.
    quint32 bits = quint32(codingType) << 19 | 1u << 17 | 1u << 1 | (coded ? 1u : 0u);
    bits <<= 3;
    QByteArray header = QByteArray::fromHex("000001b6");
    header += char(bits >> 16);
    header += char(bits >> 8);
    header += char(bits);
    return header + filler(20);
}

struct LaidOut
{
    QByteArray stream;
    std::array<qint64, 5> types{}; // I, P, B, S, not coded
};

// VOPs of every kind in turn, one starting `k` bytes before the k-th piece boundary (k from 1
// to 7: the start code, then the header cut after each of its bytes), and more between them.
LaidOut vopsAcrossBoundaries()
{
    LaidOut laidOut;
    laidOut.stream = videoObjectLayer();
    int next = 0;
    auto add = [&](int offset) {
        if (laidOut.stream.size() < offset)
            laidOut.stream += filler(offset - laidOut.stream.size());
        const int type = next % 4;
        const bool coded = next % 5 != 4;
        ++next;
        laidOut.stream += vop(type, coded);
        ++laidOut.types[size_t(coded ? type : 4)];
    };
    for (int boundary = 1; boundary <= 7; ++boundary) {
        for (int offset = (boundary - 1) * piece + 5000; offset < boundary * piece - 5000;
             offset += 9973)
            add(offset);
        add(boundary * piece - boundary);
    }
    add(laidOut.stream.size() + 100);
    return laidOut;
}

FrameCount countStructure(QIODevice &input, StreamFormat format = StreamFormat::Mpeg4Part2)
{
    CountOptions options;
    options.noProgress = true;
    options.structure = true;
    return capturedRun([&] {
               return countInput(formatRow(format), input, QStringLiteral("in"), options);
           })
        .count;
}

// The headers of an MPEG-2 frame picture of `type` (1 I, 2 P, 3 B): a GOP header first where
// `gop` is 1 (open) or 2 (closed), the picture header, its picture coding extension.
QByteArray mpeg2Headers(int type, int gop)
{
    QByteArray bytes;
    if (gop != 0) {
        // time_code 0 with its marker bit, closed_gop, broken_link 0
        bytes += QByteArray::fromHex("000001b8000800") + char(gop == 2 ? 0x40 : 0x00);
    }
    // temporal_reference 2AA, picture_coding_type, vbv_delay and the rest ones
    bytes += QByteArray::fromHex("00000100aa") + char(0x87 | type << 3) + QByteArray::fromHex("fff8");
    // identifier 8, f_codes F, picture_structure 3 (frame), frame_pred_frame_dct, progressive
    return bytes + QByteArray::fromHex("000001b58ffff34080");
}

struct Mpeg2LaidOut
{
    QByteArray stream;
    std::array<qint64, 3> types{}; // I, P, B
    qint64 closedGops = 0;
};

// Pictures of types I, P, B, B in turn, a GOP header before each I picture (closed before every
// second one), each picture's slices after its headers. Every k-th piece boundary (k from 1 to
// 40) falls k bytes into a picture's headers, so that a boundary cuts them at every byte; after
// long slices, a boundary cuts headers and one slice runs 100 KB across a boundary.
Mpeg2LaidOut mpeg2AcrossBoundaries()
{
    Mpeg2LaidOut laidOut;
    int next = 0;
    const auto addPicture = [&](int sliceBytes) {
        const int type = next % 4 == 0 ? 1 : next % 4 == 1 ? 2 : 3;
        const int gop = type != 1 ? 0 : next % 8 == 0 ? 2 : 1;
        ++next;
        ++laidOut.types[size_t(type - 1)];
        laidOut.closedGops += gop == 2 ? 1 : 0;
        laidOut.stream += mpeg2Headers(type, gop);
        for (int slice = 1; slice <= 4; ++slice)
            laidOut.stream += QByteArray::fromHex("000001") + char(slice) + filler(sliceBytes);
    };
    // A slice whose bytes run up to `offset`.
    const auto sliceUpTo = [&](int offset) {
        laidOut.stream += QByteArray::fromHex("00000105");
        laidOut.stream += filler(offset - laidOut.stream.size());
    };
    laidOut.stream = QByteArray::fromHex("000001b3") + filler(8);
    for (int boundary = 1; boundary <= 40; ++boundary) {
        while (laidOut.stream.size() < boundary * piece - 40000)
            addPicture(7000);
        sliceUpTo(boundary * piece - boundary);
        addPicture(500);
    }
    // A slice of 100 KB and more, then an I picture's GOP and picture headers 18 bytes before a
    // boundary, which cuts its extension's start code: more follows the last slice than is kept
    // for the next block, so the headers are handed over at the block's end.
    while (next % 4 != 0)
        addPicture(7000);
    const int boundary = (laidOut.stream.size() + 100020 + piece - 1) / piece;
    sliceUpTo(boundary * piece - 18);
    addPicture(500);
    // One slice running 100 KB across a boundary, then headers.
    sliceUpTo((boundary + 1) * piece + 100000);
    addPicture(500);
    return laidOut;
}

std::array<qint64, 5> typesOf(const StreamStructure &structure)
{
    return {structure.types[size_t(FrameType::I)], structure.types[size_t(FrameType::P)],
            structure.types[size_t(FrameType::B)], structure.types[size_t(FrameType::S)],
            structure.types[size_t(FrameType::NotCoded)]};
}

} // namespace

class StructuredScanTest : public QObject
{
    Q_OBJECT

private slots:
    // Read as a file (pieces of a block) and as a pipe (whole blocks): every VOP typed as laid out.
    void headersCutByBlocksAndPieces()
    {
        const LaidOut laidOut = vopsAcrossBoundaries();
        QVERIFY(laidOut.stream.size() > 7 * piece);
        MemoryInput file(laidOut.stream);
        const FrameCount fromFile = countStructure(file);
        QVERIFY(fromFile.completed);
        const qint64 vops = std::accumulate(laidOut.types.begin(), laidOut.types.end(), qint64(0));
        QCOMPARE(fromFile.frames, vops);
        QCOMPARE(typesOf(fromFile.structure), laidOut.types);
        PipeInput pipe(laidOut.stream, 4096);
        const FrameCount fromPipe = countStructure(pipe);
        QCOMPARE(fromPipe.frames, vops);
        QCOMPARE(typesOf(fromPipe.structure), laidOut.types);
    }

    // MPEG-2's walk meets no slice and looks back from each extension for the headers after the
    // last slice: read as a file and as a pipe, every picture typed and every GOP as laid out,
    // wherever a piece or a block cuts the headers.
    void mpeg2HeadersCutByBlocksAndPieces()
    {
        const Mpeg2LaidOut laidOut = mpeg2AcrossBoundaries();
        const qint64 pictures = std::accumulate(laidOut.types.begin(), laidOut.types.end(), qint64(0));
        MemoryInput file(laidOut.stream);
        PipeInput pipe(laidOut.stream, 4096);
        for (QIODevice *input : {static_cast<QIODevice *>(&file), static_cast<QIODevice *>(&pipe)}) {
            const FrameCount count = countStructure(*input, StreamFormat::Mpeg2);
            QVERIFY(count.completed);
            QCOMPARE(count.frames, pictures);
            const StreamStructure &structure = count.structure;
            QCOMPARE((std::array<qint64, 3>{structure.types[size_t(FrameType::I)],
                                            structure.types[size_t(FrameType::P)],
                                            structure.types[size_t(FrameType::B)]}),
                     laidOut.types);
            QCOMPARE(structure.gops, laidOut.types[0]);
            QCOMPARE(structure.closedGops, laidOut.closedGops);
        }
    }

    // In a damaged MPEG-2 stream a GOP header that slices follow before the next picture is not
    // the header right before that picture: passed over with the slice data, the picture's GOP
    // is open. One right before its picture closes the GOP.
    void mpeg2GopHeaderBeforeSlicesIsPassedOver()
    {
        const QByteArray closedGop = QByteArray::fromHex("000001b800080040");
        const QByteArray stream = mpeg2Headers(1, 2) + QByteArray::fromHex("00000101") + filler(100)
                                  + closedGop + QByteArray::fromHex("00000102") + filler(50)
                                  + mpeg2Headers(1, 0) + QByteArray::fromHex("00000101")
                                  + filler(100);
        MemoryInput input(stream);
        const FrameCount count = countStructure(input, StreamFormat::Mpeg2);
        QCOMPARE(count.frames, qint64(2));
        QCOMPARE(count.structure.gops, qint64(2));
        QCOMPARE(count.structure.closedGops, qint64(1));
    }

    // The last VOP's header is cut by the end of the input: counted all the same, its type read
    // from the bytes there are (vop_coding_type B), the rest as zeros (vop_coded 0).
    void headerCutByTheEnd()
    {
        const QByteArray stream = videoObjectLayer() + vop(0, true) + vop(1, true)
                                  + QByteArray::fromHex("000001b680");
        MemoryInput input(stream);
        const FrameCount count = countStructure(input);
        QVERIFY(count.completed);
        QCOMPARE(count.frames, qint64(3));
        QCOMPARE(typesOf(count.structure), (std::array<qint64, 5>{1, 1, 0, 0, 1}));
    }

    // A start code whose value byte is not yet read ends the input: nothing more is counted.
    void startCodeCutByTheEnd()
    {
        const QByteArray stream = videoObjectLayer() + vop(0, true) + QByteArray::fromHex("000001");
        MemoryInput input(stream);
        const FrameCount count = countStructure(input);
        QCOMPARE(count.frames, qint64(1));
        QCOMPARE(typesOf(count.structure), (std::array<qint64, 5>{1, 0, 0, 0, 0}));
    }

    void bitReading()
    {
        const QByteArray bytes = QByteArray::fromHex("0000030180");
        const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
        BitReader withRemoval(data, 0, bytes.size(), true);
        QCOMPARE(withRemoval.bits(24), quint32(0x000001));
        QCOMPARE(withRemoval.bits(8), quint32(0x80));
        QVERIFY(!withRemoval.pastEnd());
        BitReader without(data, 0, bytes.size(), false);
        QCOMPARE(without.bits(32), quint32(0x00000301));
        QCOMPARE(without.bits(16), quint32(0x8000));
        QVERIFY(without.pastEnd());

        // A byte below 03 after two zero bytes ends the unit: zeros after it, not past the end.
        const QByteArray twoUnits = QByteArray::fromHex("ff000001ff");
        BitReader unit(reinterpret_cast<const uchar *>(twoUnits.constData()), 0, twoUnits.size(),
                       true);
        QCOMPARE(unit.bits(32), quint32(0xff000000));
        QCOMPARE(unit.bits(8), quint32(0));
        QVERIFY(!unit.pastEnd());

        // 1, 010, 011, 00100, 00111, 0001000: ue 0, 1, 2, 3, 6, 7; then se of 010 (1), 011 (-1).
        const QByteArray codes = QByteArray::fromHex("a643884c");
        BitReader golomb(reinterpret_cast<const uchar *>(codes.constData()), 0, codes.size(), false);
        QList<quint32> read;
        for (int i = 0; i < 6; ++i)
            read << golomb.unsignedExpGolomb();
        QCOMPARE(read, (QList<quint32>{0, 1, 2, 3, 6, 7}));
        QCOMPARE(golomb.signedExpGolomb(), qint64(1));
        QCOMPARE(golomb.signedExpGolomb(), qint64(-1));
        QVERIFY(!golomb.pastEnd());
    }

    // Skipping bytes of a unit (an SEI payload) leaves the reader where reading them one by one
    // does: emulation prevention bytes not counted, the unit's end and the input's end kept.
    void skippingBytesAsReadingThem()
    {
        std::mt19937 random{7};
        const char alphabet[] = {0, 0, 0, 1, 2, 3, char(0x80), char(0xFF), 0x41, 0x41};
        for (int round = 0; round < 300; ++round) {
            QByteArray bytes(int(random() % 40), '\0');
            for (char &byte : bytes)
                byte = alphabet[random() % sizeof alphabet];
            const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
            for (bool removal : {true, false}) {
                for (int from = 0; from <= qMin(3, int(bytes.size())); ++from) {
                    for (quint32 count = 0; count <= quint32(bytes.size()) + 2; ++count) {
                        BitReader skipped(data, from, bytes.size(), removal);
                        BitReader read(data, from, bytes.size(), removal);
                        skipped.skipBytes(count);
                        for (quint32 i = 0; i < count; ++i)
                            read.bits(8);
                        QCOMPARE(skipped.pastEnd(), read.pastEnd());
                        QCOMPARE(skipped.exhausted(), read.exhausted());
                        QCOMPARE(skipped.bits(24), read.bits(24));
                        QCOMPARE(skipped.pastEnd(), read.pastEnd());
                    }
                }
            }
        }
    }

    // Fields read from dense random bytes (long zero runs, emulation prevention bytes, unit
    // ends, the input's end) come out as a reader of one bit at a time over the unit's bytes
    // gives them: the same values, the same bits consumed, past the end at the same read. Where
    // the four bytes at once hold the fields, they give the same values too.
    void fieldsAsReadOneBitAtATime()
    {
        std::mt19937 random{11};
        const uchar alphabet[] = {0, 0, 0, 0, 1, 3, 0x80, 0x40, 0x21, 0xFF, 0x07};
        int quickReads = 0;
        for (int round = 0; round < 20000; ++round) {
            QByteArray bytes(int(random() % 14), '\0');
            for (char &byte : bytes)
                byte = char(alphabet[random() % sizeof alphabet]);
            const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
            const bool removal = random() % 2 == 0;
            const OneBitAtATime reference(data, bytes.size(), removal);
            // A field is a ue(v) (-1) or a number of bits.
            QList<int> fields;
            for (int i = 0, count = 1 + int(random() % 5); i < count; ++i)
                fields << (random() % 2 == 0 ? -1 : int(random() % 12));
            BitReader reader(data, 0, bytes.size(), removal);
            QuickBits quick(data, 0, bytes.size());
            int position = 0;
            QList<quint32> read;
            for (int field : fields) {
                const quint32 expected = field < 0 ? reference.unsignedExpGolomb(position)
                                                   : reference.bits(position, field);
                const quint32 got = field < 0 ? reader.unsignedExpGolomb() : reader.bits(field);
                QCOMPARE(got, expected);
                QCOMPARE(reader.pastEnd(), reference.pastEndAt(position));
                read << expected;
            }
            QCOMPARE(reader.bits(9), reference.bits(position, 9));
            QList<quint32> quickRead;
            for (int field : fields)
                quickRead << (field < 0 ? quick.unsignedExpGolomb() : quick.bits(field));
            if (quick.ok() && removal) {
                ++quickReads;
                QCOMPARE(quickRead, read);
            }
        }
        QVERIFY(quickReads > 100);
    }

    void jsonStrings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("literal");
        QTest::newRow("plain") << QStringLiteral("a b.264") << QByteArray("\"a b.264\"");
        QTest::newRow("quote and backslash") << QStringLiteral("a\"b\\c") << QByteArray("\"a\\\"b\\\\c\"");
        QTest::newRow("line end and tab") << QStringLiteral("a\nb\t") << QByteArray("\"a\\u000ab\\u0009\"");
        QTest::newRow("UTF-8") << QStringLiteral("caf\u00e9/\u65e5.m2v")
                               << QByteArray("\"caf\xc3\xa9/\xe6\x97\xa5.m2v\"");
    }
    void jsonStrings()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, literal);
        QCOMPARE(jsonString(text), literal);
    }
};

QTEST_GUILESS_MAIN(StructuredScanTest)
#include "tst_structuredscan.moc"
