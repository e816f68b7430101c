// The sized form's numbers, read in place, against Qt's reading of the same text.
#include "vobsub/indexfields.h"

#include <QTest>

class IndexFieldsTest : public QObject
{
    Q_OBJECT

private slots:
    void readsAsToLongLongDoes_data();
    void readsAsToLongLongDoes();
};

void IndexFieldsTest::readsAsToLongLongDoes_data()
{
    QTest::addColumn<QString>("number");
    const char *const numbers[] = {"0",   "2048",    "000123",      " 77 ",      "\t5",  "-5",        "+5",
                                   "",    " ",       "12a",         "0x10",      "1 2",  "1.0",       "1e3",
                                   "999999999999999999",            "1000000000000000000",
                                   "9223372036854775807",           "9223372036854775808",
                                   "-9223372036854775808",          "99999999999999999999"};
    for (const char *number : numbers)
        QTest::addRow("\"%s\"", number) << QString::fromLatin1(number);
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0661\u0662");
    QTest::newRow("no-break space") << QStringLiteral("\u00a012");
}

void IndexFieldsTest::readsAsToLongLongDoes()
{
    QFETCH(QString, number);
    const QString sized = QStringLiteral("timestamp: 00:00:01:000, filepos: ") + number + QStringLiteral(", size: ")
                          + number;
    const qint64 plain = number.trimmed().toLongLong(nullptr, 10);
    QCOMPARE(::positionOf(sized), plain);
    QCOMPARE(::sizeOf(sized), plain);
}

QTEST_APPLESS_MAIN(IndexFieldsTest)
#include "tst_indexfields.moc"
