// Time codes both ways, including the values a cut can produce beyond one day.
#include "cutlist/timecode.h"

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
    void writesAsTheQStringFormDoes_data();
    void writesAsTheQStringFormDoes();
};

namespace {

// The time code built from QStrings, as a plain reference for the buffer the
// code writes into.
QString plainTimeCode(double seconds)
{
    if (!(seconds > 0.0))
        return QStringLiteral("00:00:00:000");
    double r = qMin((seconds + 0.0001) * 1000.0, 9.0e18);
    const auto twoDigits = [](qint64 value) {
        return (value < 10 ? QStringLiteral("0") : QString()) + QString::number(value);
    };
    const qint64 hours = qint64(r / 3600000.0);
    r -= double(hours * 3600000);
    const qint64 minutes = qint64(r / 60000.0);
    r -= double(minutes * 60000);
    const qint64 wholeSeconds = qint64(r / 1000.0);
    r -= double(wholeSeconds * 1000);
    const QString text = twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':')
                         + twoDigits(wholeSeconds);
    if (r < 1.0)
        return text + QStringLiteral(":000");
    const QString padding = r < 10.0 ? QStringLiteral("00") : r < 100.0 ? QStringLiteral("0") : QString();
    return text + QLatin1Char(':') + padding + QString::number(qint64(r));
}

} // namespace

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
    // The reading in place, which every index line goes through, is the same.
    bool reads = false;
    QCOMPARE(::readTimeCode(text, reads), expected);
    QCOMPARE(reads, time.isValid());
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

void TimeCodeTest::writesAsTheQStringFormDoes_data()
{
    QTest::addColumn<double>("seconds");
    // Around every change of width: 1, 10 and 100 ms, the minute, the hour,
    // 100 and 10^6 hours, the clamp of the millisecond count, the smallest times.
    const double values[] = {1e-9,        0.0008,     0.00091,    0.0099,      0.0100,     0.0999,   0.1,
                             0.9999,      9.9994,     59.9999,    599.9999,    3599.9999,  35999.9,  359999.9999,
                             3600000.001, 3.6e9 + 0.5, 8.99e15,   9.0e15,      1.0e16,     1.0e300,
                             std::numeric_limits<double>::infinity(), std::numeric_limits<double>::denorm_min()};
    for (const double value : values)
        QTest::addRow("%.17g", value) << value;
}

void TimeCodeTest::writesAsTheQStringFormDoes()
{
    QFETCH(double, seconds);
    QCOMPARE(::secondsToTimeCode(seconds), plainTimeCode(seconds));
}

QTEST_APPLESS_MAIN(TimeCodeTest)
#include "tst_timecode.moc"
