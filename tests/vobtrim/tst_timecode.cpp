// Time codes both ways, including the values a cut can produce beyond one day.
#include "cutlist/timecode.h"

#include <QTest>

#include <limits>

class TimeCodeTest : public QObject
{
    Q_OBJECT

private slots:
    void secondsToTimeCode_data();
    void secondsToTimeCode();
    void timeCodeToSeconds_data();
    void timeCodeToSeconds();
    void readTimeCodeReadsOnlyTheFullForm_data();
    void readTimeCodeReadsOnlyTheFullForm();
    void writingUndoesReading();
};

// The written milliseconds are never rounded up by more than a tenth of a millisecond. For
// example, 12.3456 s gives 345 ms, 0.0009 s gives 001 and 0.0008 s gives 000. Hours take at least
// two digits.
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
    // 3599.9995 s stays at 59:59:999 and does not carry into the hour.
    row(3599.9995, "00:59:59:999");
    row(3661.007, "01:01:01:007");
    row(36000.05, "10:00:00:050");
    row(86399.999, "23:59:59:999");
    // The hours go on counting past one day; nothing wraps at 24.
    row(86400.0, "24:00:00:000");
    row(360000.0, "100:00:00:000");
    // 597 hours and more overflow a 32-bit millisecond product.
    QTest::newRow("597 hours") << 2149200.0 << QStringLiteral("597:00:00:000");
    // 1e9 s is 277777 h (999997200 s), leaving 2800 s, which is 46 min 40 s.
    QTest::newRow("a billion seconds") << 1.0e9 << QStringLiteral("277777:46:40:000");
    // Around every change of width: 1, 10 and 100 ms, the minute, the hour.
    row(1e-9, "00:00:00:000");
    row(0.0008, "00:00:00:000");
    row(0.00091, "00:00:00:001");
    row(0.0099, "00:00:00:010");
    row(0.0999, "00:00:00:100");
    row(9.9994, "00:00:09:999");
    row(59.9999, "00:01:00:000");
    row(599.9999, "00:10:00:000");
    row(3599.9999, "01:00:00:000");
    row(35999.9, "09:59:59:900");
    row(359999.9999, "100:00:00:000");
    // Past 1000 hours the millisecond is still kept.
    row(3600000.001, "1000:00:00:001");
    row(3.6e9 + 0.5, "1000000:00:00:500");
    // Past 2^53 milliseconds a double no longer holds every millisecond: the
    // remainder after the hours is off by 256 ms here (exact: 13:20:000).
    QTest::newRow("8.99e15") << 8.99e15 << QStringLiteral("2497222222222:13:19:744");
    // The millisecond count is held at 9e18, which is 2.5e12 hours.
    QTest::newRow("9e15") << 9.0e15 << QStringLiteral("2500000000000:00:00:000");
    // 1e16 s is 1e19 ms, more than a qint64 can hold, so it is held at the same value as 9e15.
    QTest::newRow("1e16") << 1.0e16 << QStringLiteral("2500000000000:00:00:000");
    QTest::newRow("1e300") << 1.0e300 << QStringLiteral("2500000000000:00:00:000");
    QTest::newRow("inf") << std::numeric_limits<double>::infinity() << QStringLiteral("2500000000000:00:00:000");
    // The smallest positive double gives zero milliseconds.
    QTest::newRow("smallest double") << std::numeric_limits<double>::denorm_min() << QStringLiteral("00:00:00:000");
    QTest::newRow("minus zero") << -0.0 << QStringLiteral("00:00:00:000");
    QTest::newRow("negative") << -1.5 << QStringLiteral("00:00:00:000");
    // NaN is written as zero, the same as negatives and minus zero.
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
    // Reading refuses 24 hours even though writing produces that form for a full day.
    QTest::newRow("hour out of range") << QStringLiteral("24:00:00:000") << -3661.001;
    QTest::newRow("empty") << QString() << -3661.001;
    // A leading blank is refused, not skipped.
    QTest::newRow("blanks around") << QStringLiteral(" 00:00:01:500") << -3661.001;
}

void TimeCodeTest::timeCodeToSeconds()
{
    QFETCH(QString, timeCode);
    QFETCH(double, seconds);
    QCOMPARE(::timeCodeToSeconds(timeCode), seconds);
}

void TimeCodeTest::readTimeCodeReadsOnlyTheFullForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<double>("seconds");
    // The quotes in each row name make the empty text and texts with blanks visible in the test
    // output.
    const auto row = [](const char *text, bool reads, double seconds) {
        QTest::addRow("\"%s\"", text) << QString::fromLatin1(text) << reads << seconds;
    };
    row("00:00:01:500", true, 1.5);
    row("23:59:59:999", true, 86399.999);
    row("09:08:07:006", true, 32887.006);
    // A sign before a one-digit hour reads (some rippers write one).
    row("+0:00:01:500", true, 1.5);
    const double unreadable = -3661.001;
    row("24:00:00:000", false, unreadable);
    row("00:60:00:000", false, unreadable);
    row("00:00:60:000", false, unreadable);
    // Without a sign, a one-digit hour is refused; compare the "+0" row above.
    row("0:00:01:500", false, unreadable);
    row("00:00:01:5", false, unreadable);
    row("00:00:01:5000", false, unreadable);
    row(" 00:00:01:500", false, unreadable);
    row("00:00:01:500 ", false, unreadable);
    row("00-00-01-500", false, unreadable);
    row("0a:00:01:500", false, unreadable);
    row("", false, unreadable);
    // Only ASCII digits are read; other Unicode digits are refused.
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0660\u0660:\u0660\u0660:\u0660\u0661:\u0665\u0660\u0660")
                                         << false << unreadable;
}

void TimeCodeTest::readTimeCodeReadsOnlyTheFullForm()
{
    QFETCH(QString, text);
    QFETCH(bool, reads);
    QFETCH(double, seconds);
    QCOMPARE(::timeCodeToSeconds(text), seconds);
    // The reading in place, which every index line goes through, is the same.
    bool read = !reads;
    // `read` starts at the opposite of the expected result, so the check proves readTimeCode sets
    // it in both the success and the failure case.
    QCOMPARE(::readTimeCode(text, read), seconds);
    QCOMPARE(read, reads);
}

// Each code built from whole milliseconds within a day must come back unchanged after being read
// into seconds and written again.
void TimeCodeTest::writingUndoesReading()
{
    // Every millisecond of the first two seconds, then a stride through the day.
    QVector<int> milliseconds;
    for (int ms = 0; ms < 2000; ++ms)
        milliseconds.append(ms);
    // A stride of 9973 ms adds about 8660 codes spread across the day.
    for (int ms = 2000; ms < 86400000; ms += 9973)
        milliseconds.append(ms);
    // The last millisecond of the day is added because the stride does not land on it.
    milliseconds.append(86399999);
    for (int ms : qAsConst(milliseconds)) {
        // ms stays below 86400000, so the hours always fit the two-digit width used here.
        const QString timeCode = QString::asprintf("%02d:%02d:%02d:%03d", ms / 3600000, ms / 60000 % 60,
                                                   ms / 1000 % 60, ms % 1000);
        const QString written = ::secondsToTimeCode(::timeCodeToSeconds(timeCode));
        if (written != timeCode)
            QFAIL(qPrintable(timeCode + QStringLiteral(" came back as ") + written));
    }
}

QTEST_APPLESS_MAIN(TimeCodeTest)
#include "tst_timecode.moc"
