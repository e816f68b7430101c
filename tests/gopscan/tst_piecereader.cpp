// Reading a file's pieces on two threads: the buffer gets the bytes, the start codes and the ends
// that reading the file on one thread gives, and every format prints what a pipe read whole
// prints.
#include "countframes.h"
#include "formattable.h"
#include "scan/piecereader.h"
#include "scan/searchbuffer.h"

#include "counterrun.h"
#include "densestartcodes.h"
#include "testinputs.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <random>
#include <vector>

Q_DECLARE_METATYPE(StreamFormat)

namespace {

constexpr int piece = 262144;

QString writeFile(const QTemporaryDir &folder, const QByteArray &bytes)
{
    const QString path = folder.filePath(QStringLiteral("stream"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// The sample streams of a format one after another, again and again, cut to `size`.
QByteArray repeatedSamples(const QString &ending, int size)
{
    QByteArray samples;
    const QDir folder(QStringLiteral(SAMPLES_DIR "/video"));
    for (const QString &name : folder.entryList({QStringLiteral("*.") + ending}, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            samples += file.readAll();
    }
    if (samples.isEmpty())
        return QByteArray();
    QByteArray stream;
    while (stream.size() < size)
        stream += samples;
    return stream.left(size);
}

// The first `size` bytes of the stream with 4000 bytes of filler put before each of its start
// codes but slices (01 up to below `slicesBelow`), so that they come a few KB apart, as in
// streams of real picture sizes.
QByteArray spreadOut(const QByteArray &stream, int size, int slicesBelow)
{
    const QByteArray startCode = QByteArray::fromHex("000001");
    QByteArray spread;
    int copied = 0;
    for (int at = stream.indexOf(startCode, 1); at >= 0 && spread.size() < size;
         at = stream.indexOf(startCode, at + 3)) {
        const int value = at + 3 < stream.size() ? uchar(stream.at(at + 3)) : 0;
        // Before the zero that may lead a start code.
        const int before = stream.at(at - 1) == 0 ? at - 1 : at;
        if (before > copied && (value == 0 || value >= slicesBelow)) {
            spread += stream.mid(copied, before - copied) + filler(4000);
            copied = before;
        }
    }
    return spread.left(size);
}

// The stream with `cuts` stretches of 1 to 3000 bytes taken out at random places.
QByteArray damaged(QByteArray stream, int cuts, quint32 seed)
{
    std::mt19937 random{seed};
    for (int i = 0; i < cuts; ++i)
        stream.remove(int(random() % uint(stream.size() - 3000)), int(1 + random() % 3000));
    return stream;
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

CounterRun countWith(StreamFormat format, QIODevice &input, const CountOptions &options)
{
    return capturedRun([&] {
        return countInput(formatRow(format), input, QStringLiteral("in"), options);
    });
}

} // namespace

class PieceReaderTest : public QObject
{
    Q_OBJECT

private slots:
    // A file with a start code every few KB, read in pieces while the scan keeps none, a few or
    // many bytes of each piece (more than fit before a piece read ahead, which is then read
    // here): the buffer holds the file's bytes at their places, its searches find what a plain
    // search of those bytes finds, and the pieces come as the file's reads give them, the second
    // and the fourth from the second thread.
    void bufferGetsTheFilesBytesAndStartCodes()
    {
        std::mt19937 random{7};
        const QByteArray bytes = denseStartCodes(random, 7 * piece + 4321, 16000, [&] {
            return uchar(0xB0 + random() % 8);
        });
        QTemporaryDir folder;
        const QString path = writeFile(folder, bytes);
        QVERIFY(!path.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        SearchBuffer buffer(2 * 1024 * 1024);
        PieceReader reader(file, piece);
        const QList<int> keptTails = {0, 3, 70000, 64, 200000, 5, 1, 0};
        int pieces = 0;
        for (;; ++pieces) {
            const qint64 before = buffer.bytesRead();
            const int kept = buffer.end() - buffer.searchFrom();
            const BlockRead read = reader.append(buffer, piece);
            if (read == BlockRead::EndOfInput)
                break;
            QCOMPARE(read, BlockRead::Appended);
            QCOMPARE(buffer.lastRead(), qMin(piece, bytes.size() - int(before)));
            const qint64 end = buffer.bytesRead();
            const int searched = buffer.end() - buffer.searchFrom();
            QCOMPARE(searched, kept + buffer.lastRead());
            const QByteArray window = bytes.mid(int(end) - searched, searched);
            QCOMPARE(buffer.searchedBytes(), window);
            // The searches, in stream places, against a plain search of the same bytes.
            const int first = buffer.searchFrom();
            std::vector<int> found(static_cast<size_t>(searched) + 1);
            const int count = buffer.findStartCodes(first, buffer.end(), anyStartCode,
                                                    found.data(), searched);
            QList<int> places;
            for (int i = 0; i < count; ++i)
                places << found[size_t(i)] - first;
            QCOMPARE(places, plainStartCodes(window, 0, window.size(), -1));
            int last = buffer.findLastStartCodeBelow(first, buffer.end(), 0xB4);
            int expectedLast = -1;
            for (int at : plainStartCodes(window, 0, window.size(), -1)) {
                const uchar value = at + 4 <= window.size() ? uchar(window.at(at + 3)) : 0;
                if (value >= 1 && value < 0xB4)
                    expectedLast = at;
            }
            QCOMPARE(last < 0 ? -1 : last - first, expectedLast);
            const int keep = keptTails[pieces % keptTails.size()];
            buffer.consumeTo(qMax(buffer.searchFrom(), buffer.end() - keep));
        }
        QCOMPARE(pieces, 8);
        QCOMPARE(buffer.bytesRead(), qint64(bytes.size()));
        // Pieces 1 and 3; piece 5 came after more kept bytes than fit before it, piece 7 short.
        QCOMPARE(reader.piecesTakenAhead(), qint64(2));
    }

    // A file that is cut short while it is read: the buffer gets the file's first bytes, pieces
    // read ahead before the cut included, and then the end.
    void fileCutShortWhileReadEnds()
    {
        std::mt19937 random{3};
        const QByteArray bytes = denseStartCodes(random, 6 * piece, 16000, [] { return uchar(1); });
        QTemporaryDir folder;
        const QString path = writeFile(folder, bytes);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        SearchBuffer buffer(2 * 1024 * 1024);
        PieceReader reader(file, piece);
        QCOMPARE(reader.append(buffer, piece), BlockRead::Appended);
        QVERIFY(QFile::resize(path, 2 * piece + 100));
        QByteArray seen = buffer.searchedBytes();
        for (int i = 0; i < 10; ++i) {
            buffer.consumeTo(buffer.end());
            const BlockRead read = reader.append(buffer, piece);
            if (read != BlockRead::Appended)
                break;
            seen += buffer.searchedBytes();
        }
        QCOMPARE(seen.size(), 2 * piece + 100);
        QCOMPARE(seen, bytes.left(seen.size()));
        QCOMPARE(reader.append(buffer, piece), BlockRead::EndOfInput);
    }

    // Streams of several MiB made of the samples, spread out to a start code every few KB (but
    // MPEG-2's slices, once kept dense), whole and damaged: a file, read ahead on two threads,
    // prints the count's lines, the listing and the structure's report that a pipe read whole
    // block by block prints.
    void fileReadAheadPrintsWhatAPipePrints_data()
    {
        QTest::addColumn<StreamFormat>("format");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("slicesBelow"); // slices kept dense
        QTest::addColumn<int>("cuts");
        const QList<QPair<StreamFormat, QString>> formats = {
            {StreamFormat::H264, QStringLiteral("264")},
            {StreamFormat::Hevc, QStringLiteral("265")},
            {StreamFormat::Mpeg2, QStringLiteral("m2v")},
            {StreamFormat::Mpeg4Part2, QStringLiteral("m4v")},
            {StreamFormat::Vc1, QStringLiteral("vc1")}};
        for (const auto &format : formats) {
            for (int cuts : {0, 400})
                QTest::addRow("%s, %d cuts", qPrintable(format.second), cuts)
                    << format.first << format.second << 1 << cuts;
        }
        for (int cuts : {0, 400})
            QTest::addRow("m2v with dense slices, %d cuts", cuts)
                << StreamFormat::Mpeg2 << QStringLiteral("m2v") << 0xB0 << cuts;
    }
    void fileReadAheadPrintsWhatAPipePrints()
    {
        QFETCH(StreamFormat, format);
        QFETCH(QString, ending);
        QFETCH(int, slicesBelow);
        QFETCH(int, cuts);
        const int size = 6 * 1024 * 1024 + 777;
        const QByteArray stream = damaged(
            spreadOut(repeatedSamples(ending, 4 * size), size, slicesBelow), cuts,
            quint32(cuts + 1));
        QVERIFY(stream.size() > 5 * 1024 * 1024);
        // Sparse enough for the second thread, which reads ahead only then: few start codes
        // but slices in the first piece.
        int examined = 0;
        for (int at : plainStartCodes(stream, 0, piece, -1)) {
            const uchar value = uchar(stream.at(at + 3));
            examined += int(value == 0 || value >= slicesBelow);
        }
        QVERIFY(examined < 100);
        if (slicesBelow > 1)
            QVERIFY2(plainStartCodes(stream, 0, piece, -1).size() > 200,
                     qPrintable(QString::number(plainStartCodes(stream, 0, piece, -1).size())));
        QTemporaryDir folder;
        const QString path = writeFile(folder, stream);
        QVERIFY(!path.isEmpty());
        CountOptions listed;
        listed.listElements = true;
        CountOptions structured = listed;
        structured.structure = true;
        structured.reportStructure = true;
        for (const CountOptions &options : {listed, structured}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
            PipeInput pipe(stream, 1 << 20);
            const CounterRun fromFile = countWith(format, file, options);
            const CounterRun fromPipe = countWith(format, pipe, options);
            QVERIFY(fromFile.count.completed);
            QVERIFY(fromFile.count.frames > 20);
            QCOMPARE(fromFile.count.frames, fromPipe.count.frames);
            QCOMPARE(withoutTotals(fromFile.lines), withoutTotals(fromPipe.lines));
        }
    }
};

QTEST_APPLESS_MAIN(PieceReaderTest)
#include "tst_piecereader.moc"
