// Time codes both ways, including the values a cut can produce beyond one day.
#include "timecode.h"

#include <QTest>
#include <QTime>

#include <limits>

class TimeCodeTest : public QObject
{
    Q_OBJECT

private slots:
    void secondsToTimeCode_data();
    void secondsToTimeCode();
    void timeCodeToSeconds_data();
    void timeCodeToSeconds();
    void readsAsQTimeDoes_data();
    void readsAsQTimeDoes();
    void writingUndoesReading();
};

void TimeCodeTest::secondsToTimeCode_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("timeCode");
    const auto row = [](double seconds, const char *timeCode) {
        QTest::addRow("%s", timeCode) << seconds << QString::fromLatin1(timeCode);
    };
    row(0.0, "00:00:00:000");
    row(0.0004, "00:00:00:000");
    row(0.0009, "00:00:00:001");
    row(0.5, "00:00:00:500");
    row(0.9999, "00:00:01:000");
    row(1.5, "00:00:01:500");
    row(12.3456, "00:00:12:345");
    row(61.007, "00:01:01:007");
    row(3599.9995, "00:59:59:999");
    row(3661.007, "01:01:01:007");
    row(36000.05, "10:00:00:050");
    row(86399.999, "23:59:59:999");
    row(86400.0, "24:00:00:000");
    row(360000.0, "100:00:00:000");
    // 597 hours and more overflow a 32-bit millisecond product.
    QTest::newRow("597 hours") << 2149200.0 << QStringLiteral("597:00:00:000");
    QTest::newRow("a billion seconds") << 1.0e9 << QStringLiteral("277777:46:40:000");
    QTest::newRow("minus zero") << -0.0 << QStringLiteral("00:00:00:000");
    QTest::newRow("negative") << -1.5 << QStringLiteral("00:00:00:000");
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << QStringLiteral("00:00:00:000");
}

void TimeCodeTest::secondsToTimeCode()
{
    QFETCH(double, seconds);
    QFETCH(QString, timeCode);
    QCOMPARE(::secondsToTimeCode(seconds), timeCode);
}

void TimeCodeTest::timeCodeToSeconds_data()
{
    QTest::addColumn<QString>("timeCode");
    QTest::addColumn<double>("seconds");
    QTest::newRow("zero") << QStringLiteral("00:00:00:000") << 0.0;
    QTest::newRow("1.5") << QStringLiteral("00:00:01:500") << 1.5;
    QTest::newRow("3661.007") << QStringLiteral("01:01:01:007") << 3661.007;
    QTest::newRow("last of the day") << QStringLiteral("23:59:59:999") << 86399.999;
    QTest::newRow("hour out of range") << QStringLiteral("24:00:00:000") << -3661.001;
    QTest::newRow("empty") << QString() << -3661.001;
    QTest::newRow("blanks around") << QStringLiteral(" 00:00:01:500") << -3661.001;
}

void TimeCodeTest::timeCodeToSeconds()
{
    QFETCH(QString, timeCode);
    QFETCH(double, seconds);
    QCOMPARE(::timeCodeToSeconds(timeCode), seconds);
}

void TimeCodeTest::readsAsQTimeDoes_data()
{
    QTest::addColumn<QString>("text");
    const char *const texts[] = {"00:00:01:500", "23:59:59:999", "09:08:07:006", "24:00:00:000", "00:60:00:000",
                                 "00:00:60:000", "0:00:01:500",  "00:00:01:5",   "00:00:01:5000", " 00:00:01:500",
                                 "00:00:01:500 ", "+0:00:01:500", "00-00-01-500", "0a:00:01:500", ""};
    for (const char *text : texts)
        QTest::addRow("\"%s\"", text) << QString::fromLatin1(text);
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0660\u0660:\u0660\u0660:\u0660\u0661:\u0665\u0660\u0660");
}

void TimeCodeTest::readsAsQTimeDoes()
{
    QFETCH(QString, text);
    const QTime time = QTime::fromString(text, QStringLiteral("hh:mm:ss:zzz"));
    const double expected = time.msec() / 1000.0 + (time.second() + (time.minute() + time.hour() * 60.0) * 60.0);
    QCOMPARE(::timeCodeToSeconds(text), expected);
}

void TimeCodeTest::writingUndoesReading()
{
    // Every millisecond of the first two seconds, then a stride through the day.
    QVector<int> milliseconds;
    for (int ms = 0; ms < 2000; ++ms)
        milliseconds.append(ms);
    for (int ms = 2000; ms < 86400000; ms += 9973)
        milliseconds.append(ms);
    milliseconds.append(86399999);
    for (int ms : qAsConst(milliseconds)) {
        const QString timeCode = QTime::fromMSecsSinceStartOfDay(ms).toString(QStringLiteral("hh:mm:ss:zzz"));
        const QString written = ::secondsToTimeCode(::timeCodeToSeconds(timeCode));
        if (written != timeCode)
            QFAIL(qPrintable(timeCode + QStringLiteral(" came back as ") + written));
    }
}

QTEST_APPLESS_MAIN(TimeCodeTest)
#include "tst_timecode.moc"
