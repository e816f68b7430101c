// The progress line: T written both ways the counters write it, and K counted per line.
#include "report/progressline.h"

#include "stderrcapture.h"

#include <QtTest>

// The total T is checked against two formatters, and the print counter against a captured standard
// error.
class ProgressLineTest : public QObject
{
    Q_OBJECT

private slots:
    void writesTheTotal_data()
    {
        QTest::addColumn<double>("blocks");
        QTest::addColumn<QByteArray>("text");
        // Both formatters keep six significant digits: 2.86102.
        QTest::newRow("3,000,000 bytes in MiB") << 3000000 / 1048576.0 << QByteArray("2.86102");
        QTest::newRow("3 MiB in 2 MiB blocks") << 3145728 / 2097152.0 << QByteArray("1.5");
        QTest::newRow("10,000,000 bytes in MiB") << 10000000 / 1048576.0 << QByteArray("9.53674");
        QTest::newRow("100,000,000 bytes in 2 MiB blocks")
            << 100000000 / 2097152.0 << QByteArray("47.6837");
        QTest::newRow("1 GiB in MiB") << 1024.0 << QByteArray("1024");
        // Small values switch to exponent form, and so do values of seven or more digits, as in
        // 1e+06.
        QTest::newRow("4 bytes in MiB") << 4 / 1048576.0 << QByteArray("3.8147e-06");
        QTest::newRow("a million blocks") << 1e6 << QByteArray("1e+06");
        QTest::newRow("nothing") << 0.0 << QByteArray("0");
    }
    void writesTheTotal()
    {
        QFETCH(double, blocks);
        QFETCH(QByteArray, text);
        QCOMPARE(blocksAsStreamText(blocks), text);
        // The stream-style and Qt-style formatters must give the same text for every row.
        QCOMPARE(blocksAsQtText(blocks), text);
    }

    void numbersTheLinesFromOne()
    {
        StandardErrorCapture capture;
        // T is passed in already formatted, and `true` turns printing on.
        ProgressLine progress("2.5", true);
        progress.print();
        progress.print();
        progress.print();
        // The line number starts at 1 and goes up by one with each print.
        QCOMPARE(capture.text(), QByteArray("Frame count analyse at 1 of 2.5\n"
                                            "Frame count analyse at 2 of 2.5\n"
                                            "Frame count analyse at 3 of 2.5\n"));
    }

    void disabledPrintsNothing()
    {
        StandardErrorCapture capture;
        ProgressLine progress("2.5", false);
        progress.print();
        QVERIFY(capture.text().isEmpty());
    }
};

QTEST_APPLESS_MAIN(ProgressLineTest)
#include "tst_progressline.moc"
