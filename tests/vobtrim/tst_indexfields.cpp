// The sized form's numbers, read in place: plain decimal, blanks around allowed,
// anything else (and a value beyond 64 bits) reads as 0.
#include "vobsub/indexfields.h"

#include <QTest>

#include <limits>

class IndexFieldsTest : public QObject
{
    Q_OBJECT

private slots:
    void readsDecimalNumbers_data();
    void readsDecimalNumbers();
};

// Each number is run through both fields of a sized-form line, so positionOf and sizeOf must read
// the same text the same way.
void IndexFieldsTest::readsDecimalNumbers_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<qint64>("value");
    const auto row = [](const char *number, qint64 value) {
        QTest::addRow("\"%s\"", number) << QString::fromLatin1(number) << value;
    };
    row("0", 0);
    row("2048", 2048);
    row("000123", 123);
    row(" 77 ", 77);
    row("\t5", 5);
    row("-5", -5);
    row("+5", 5);
    row("", 0);
    row(" ", 0);
    row("12a", 0);
    row("0x10", 0);
    row("1 2", 0);
    row("1.0", 0);
    row("1e3", 0);
    // The qint64 range is the limit. 9223372036854775807 reads, one more reads as 0, and the
    // negative end, -9223372036854775808, still reads.
    row("999999999999999999", Q_INT64_C(999999999999999999));
    row("1000000000000000000", Q_INT64_C(1000000000000000000));
    row("9223372036854775807", std::numeric_limits<qint64>::max());
    row("9223372036854775808", 0);
    row("-9223372036854775808", std::numeric_limits<qint64>::min());
    row("99999999999999999999", 0);
    // Only ASCII digits count, while a no-break space counts as a blank.
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0661\u0662") << qint64(0);
    QTest::newRow("no-break space before") << QStringLiteral("\u00a012") << qint64(12);
}

void IndexFieldsTest::readsDecimalNumbers()
{
    QFETCH(QString, number);
    QFETCH(qint64, value);
    // The same number fills both the position and the size.
    const QString sized = QStringLiteral("timestamp: 00:00:01:000, filepos: ") + number + QStringLiteral(", size: ")
                          + number;
    QCOMPARE(::positionOf(sized), value);
    QCOMPARE(::sizeOf(sized), value);
}

QTEST_APPLESS_MAIN(IndexFieldsTest)
#include "tst_indexfields.moc"
