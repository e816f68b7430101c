// The search buffer, filled by the piece reader as a count fills it: what it keeps between
// blocks, what it counts as unconsumed, how a read ends, and which lent bytes it refuses.
#include "scan/blockscan.h"
#include "scan/piecereader.h"
#include "scan/searchbuffer.h"

#include "stderrcapture.h"
#include "testinputs.h"

#include <QtTest>

class SearchBufferTest : public QObject
{
    Q_OBJECT

private slots:
    // Bytes left behind by resumeSearchAt are not kept, yet still count as unconsumed until a
    // consumption.
    void keepsOnlyTheResumedTail()
    {
        QByteArray stream;
        for (int block = 0; block < 5; ++block)
            stream += QByteArray(16, char('a' + block));
        MemoryInput input(stream);
        PieceReader reader(input, 16);
        SearchBuffer buffer(16);
        QCOMPARE(reader.append(buffer, 16), BlockRead::Appended);
        buffer.consumeTo(buffer.searchFrom() + 4);
        for (int block = 1; block < 5; ++block) {
            buffer.resumeSearchAt(buffer.end() - 3);
            QCOMPARE(reader.append(buffer, 16), BlockRead::Appended);
            QCOMPARE(buffer.searchedBytes(),
                     QByteArray(3, char('a' + block - 1)) + QByteArray(16, char('a' + block)));
            QCOMPARE(buffer.unconsumedBytes(), qint64(16 * (block + 1) - 4));
            QVERIFY(buffer.allocatedBytes() <= 16 + 64 + 64);
            // Where the read bytes begin: at an address the kernel copies to fastest.
            QCOMPARE(quintptr(buffer.data() + buffer.end() - 16) % 64, quintptr(0));
        }
        buffer.consumeTo(buffer.end() - 1);
        QCOMPARE(buffer.unconsumedBytes(), qint64(1));
        QCOMPARE(reader.append(buffer, 16), BlockRead::EndOfInput);
    }

    void emptyInputIsAtItsEnd()
    {
        MemoryInput input{QByteArray()};
        PieceReader reader(input, 16);
        SearchBuffer buffer(16);
        QCOMPARE(reader.append(buffer, 16), BlockRead::EndOfInput);
        QCOMPARE(buffer.unconsumedBytes(), qint64(0));
    }

    // A pipe is read until the block is full, and ends only when a read gives nothing.
    void readsPipesInWholeBlocks()
    {
        QByteArray stream;
        for (int block = 0; block < 3; ++block)
            stream += QByteArray(16, char('a' + block));
        stream += "tail";
        PipeInput input(stream, 5);
        QVERIFY(input.atEnd());
        PieceReader reader(input, 16);
        SearchBuffer buffer(16);
        for (int block = 0; block < 3; ++block) {
            QCOMPARE(reader.append(buffer, 16), BlockRead::Appended);
            QCOMPARE(buffer.searchedBytes(), QByteArray(16, char('a' + block)));
            buffer.consumeTo(buffer.end());
        }
        QCOMPARE(reader.append(buffer, 16), BlockRead::Appended);
        QCOMPARE(buffer.searchedBytes(), QByteArray("tail"));
        buffer.consumeTo(buffer.end());
        QCOMPARE(reader.append(buffer, 16), BlockRead::EndOfInput);
    }

    void failedReadsBeforeTheEnd_data() { addFailedReadRows(); }
    void failedReadsBeforeTheEnd()
    {
        QFETCH(qint64, failedReadResult);
        FailingInput input(QByteArray(10, 'x'), 100, failedReadResult);
        PieceReader reader(input, 16);
        SearchBuffer buffer(16);
        QCOMPARE(reader.append(buffer, 16), BlockRead::Appended);
        QCOMPARE(reader.append(buffer, 16), BlockRead::Failed);
    }

    // Lent bytes are taken only where they continue the input and the kept bytes fit before
    // them; a refusal leaves the buffer as it was.
    void borrowBytesRefuses_data()
    {
        QTest::addColumn<qint64>("positionAfterRead"); // the piece's position minus bytesRead()
        QTest::addColumn<int>("roomBeyondKept");      // readAt minus the kept bytes
        QTest::addColumn<bool>("taken");
        QTest::newRow("right after the read, kept bytes just fit") << qint64(0) << 0 << true;
        QTest::newRow("a position before the next read") << qint64(-1) << 8 << false;
        QTest::newRow("a position past the next read") << qint64(1) << 8 << false;
        QTest::newRow("kept bytes that do not fit") << qint64(0) << -1 << false;
    }
    void borrowBytesRefuses()
    {
        QFETCH(qint64, positionAfterRead);
        QFETCH(int, roomBeyondKept);
        QFETCH(bool, taken);
        MemoryInput input(QByteArray("abcdefghijklmnop"));
        PieceReader reader(input, 16);
        SearchBuffer buffer(16);
        QCOMPARE(reader.append(buffer, 16), BlockRead::Appended);
        buffer.consumeTo(buffer.searchFrom() + 2);
        buffer.resumeSearchAt(buffer.end() - 3);
        const QByteArray kept = buffer.searchedBytes();
        QCOMPARE(kept, QByteArray("nop"));
        const uchar *data = buffer.data();
        QByteArray piece(64, 'z');
        const int readAt = int(kept.size()) + roomBeyondKept;
        const StartCodeIndex index;
        const bool lent = buffer.borrowBytes(reinterpret_cast<uchar *>(piece.data()), readAt, 8,
                                             index, buffer.bytesRead() + positionAfterRead);
        QCOMPARE(lent, taken);
        if (taken) {
            QCOMPARE(buffer.searchedBytes(), QByteArray("nopzzzzzzzz"));
            QCOMPARE(buffer.bytesRead(), qint64(24));
            QCOMPARE(buffer.unconsumedBytes(), qint64(22));
            QCOMPARE(buffer.lastRead(), 8);
            return;
        }
        QCOMPARE(buffer.data(), data);
        QCOMPARE(buffer.searchedBytes(), kept);
        QCOMPARE(buffer.bytesRead(), qint64(16));
        QCOMPARE(buffer.unconsumedBytes(), qint64(14));
        QCOMPARE(buffer.lastRead(), 16);
        QCOMPARE(piece, QByteArray(64, 'z'));
    }

    // The loop ends quietly when a read leaves fewer bytes than can be searched, and reports
    // the cap once it is exceeded, before examining that block.
    void scanEnds_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<bool>("consumes");
        QTest::addColumn<int>("examined");
        QTest::addColumn<int>("end");
        QTest::addColumn<QByteArrayList>("lines");

        const QByteArrayList none;
        QTest::newRow("short last block") << QByteArray(33, 'x') << qint64(1000) << true << 2
                                          << int(ScanEnd::Completed) << none;
        QTest::newRow("exactly the cap") << QByteArray(48, 'x') << qint64(48) << false << 3
                                         << int(ScanEnd::Completed) << none;
        QTest::newRow("one byte over the cap")
            << QByteArray(49, 'x') << qint64(48) << false << 3 << int(ScanEnd::BufferCapExceeded)
            << QByteArrayList({"Read 20MB and found no frame!"});
    }
    void scanEnds()
    {
        QFETCH(QByteArray, stream);
        QFETCH(qint64, cap);
        QFETCH(bool, consumes);
        QFETCH(int, examined);
        QFETCH(int, end);
        QFETCH(QByteArrayList, lines);
        StandardErrorCapture capture;
        MemoryInput input(stream);
        ProgressLine progress("x", false);
        int calls = 0;
        BlockScan scan(input, {16, 2, cap}, progress);
        while (scan.next()) {
            ++calls;
            if (consumes)
                scan.buffer().consumeTo(scan.buffer().end());
        }
        QCOMPARE(int(scan.end()), end);
        QCOMPARE(calls, examined);
        QCOMPARE(capture.lines(), lines);
    }
};

QTEST_APPLESS_MAIN(SearchBufferTest)
#include "tst_searchbuffer.moc"
