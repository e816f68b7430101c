// The one reading of an index line as an entry, which every stage and the
// check before writing share.
#include "vobsub/indexentry.h"

#include <QTest>

// Each row reads one line and checks four results of readIndexEntry: whether the line is an entry
// at all, whether it read fully, its time in seconds and its file position.
class IndexEntryTest : public QObject
{
    Q_OBJECT

private slots:
    void readIndexEntry_data();
    void readIndexEntry();
    void fieldSpans();
    void filePositionKey_data();
    void filePositionKey();
};

void IndexEntryTest::readIndexEntry_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("isEntry");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<qint64>("position");

    // The seconds value that readIndexEntry gives when it can't read the time code. Rows with a
    // bad time expect it even when their position reads.
    const double unreadableTime = -3661.001;
    // 00:01:10:500 is 70.5 s. The position is nine hexadecimal digits, 0x1A800 = 108544.
    QTest::newRow("plain entry") << QStringLiteral("timestamp: 00:01:10:500, filepos: 00001A800") << true << true
                                 << 70.5 << qint64(108544);
    // Nine f digits are 2^36 - 1 = 68719476735, the largest nine-digit position.
    QTest::newRow("nine digits full") << QStringLiteral("timestamp: 00:00:01:000, filepos: fffffffff") << true << true
                                      << 1.0 << qint64(68719476735LL);
    // Text between the time and ", filepos: " is passed over. The time read is the one right after
    // "timestamp: ".
    QTest::newRow("extra text between the fields")
        << QStringLiteral("timestamp: 00:01:10:500, orig 00:01:10:500, filepos: 000003800") << true << true << 70.5
        << qint64(0x3800);
    // A leading minus makes the whole time negative: -(1 s + 0.5 s) = -1.5.
    QTest::newRow("minus: a time before 0") << QStringLiteral("timestamp: -00:00:01:500, filepos: 000000800") << true
                                            << true << -1.5 << qint64(0x800);
    // Times of 24 hours and more, as a cut writes them.
    QTest::newRow("24 hours") << QStringLiteral("timestamp: 24:00:00:000, filepos: 000000800") << true << true
                              << 86400.0 << qint64(0x800);
    // 92 h 30 min = 331200 + 1800 = 333000 s.
    QTest::newRow("92 hours") << QStringLiteral("timestamp: 92:30:00:000, filepos: 000000800") << true << true
                              << 333000.0 << qint64(0x800);
    // 597 × 3600 + 1.25 = 2149201.25 s.
    QTest::newRow("597 hours") << QStringLiteral("timestamp: 597:00:01:250, filepos: 000000800") << true << true
                               << 2149201.25 << qint64(0x800);
    // 2500000000000 × 3600 = 9e15, still below 2^53, so a double holds it exactly.
    QTest::newRow("13 hour digits") << QStringLiteral("timestamp: 2500000000000:00:00:000, filepos: 000000800")
                                    << true << true << 9.0e15 << qint64(0x800);
    // The minus applies to a long hour field too: -100 h = -360000 s.
    QTest::newRow("minus before 100 hours") << QStringLiteral("timestamp: -100:00:00:000, filepos: 000000800")
                                            << true << true << -360000.0 << qint64(0x800);
    // Nineteen hour digits are too many. The time is unreadable, but the position still reads as
    // 0x800.
    QTest::newRow("19 hour digits") << QStringLiteral("timestamp: 1000000000000000000:00:00:000, filepos: 000000800")
                                    << true << false << unreadableTime << qint64(0x800);
    // With more than two hour digits, the minutes must stay below 60, and the milliseconds need
    // three digits, as the next row shows.
    QTest::newRow("100 hours, minute 60") << QStringLiteral("timestamp: 100:60:00:000, filepos: 000000800") << true
                                          << false << unreadableTime << qint64(0x800);
    QTest::newRow("100 hours, two millisecond digits") << QStringLiteral("timestamp: 100:00:00:00, filepos: 000000800")
                                                       << true << false << unreadableTime << qint64(0x800);
    // A one-digit hour doesn't read.
    QTest::newRow("one-digit hour 9 of a long form") << QStringLiteral("timestamp: 9:00:00:000, filepos: 000000800")
                                                     << true << false << unreadableTime << qint64(0x800);
    // A sign is taken only in front of the time, never among the hour digits.
    QTest::newRow("sign inside long hours") << QStringLiteral("timestamp: 1+0:00:00:000, filepos: 000000800") << true
                                            << false << unreadableTime << qint64(0x800);
    // The key must be exactly ", filepos: ". Two blanks, a tab or "fpos" leave the line
    // unreadable, though its time, and in these rows its position, still read.
    QTest::newRow("two blanks before filepos") << QStringLiteral("timestamp: 00:00:01:000,  filepos: 000000800")
                                               << true << false << 1.0 << qint64(0x800);
    QTest::newRow("tab before filepos") << QStringLiteral("timestamp: 00:00:01:000,\tfilepos: 000000800") << true
                                        << false << 1.0 << qint64(0x800);
    QTest::newRow("fpos") << QStringLiteral("timestamp: 00:00:01:000, fpos: 000000800") << true << false << 1.0
                          << qint64(0x800);
    // "timestamps:" still starts with "timestamp", so the line is an entry, but its time can't be
    // read.
    QTest::newRow("timestamps:") << QStringLiteral("timestamps: 00:00:01:000, filepos: 000000800") << true << false
                                 << unreadableTime << qint64(0x800);
    // Anything after the position, even a NUL, and more than nine digits or none at all leave
    // position 0.
    QTest::newRow("NUL after the position")
        << QStringLiteral("timestamp: 00:00:01:000, filepos: 000000800") + QChar(0) << true << false << 1.0 << qint64(0);
    QTest::newRow("text after the position") << QStringLiteral("timestamp: 00:00:01:000, filepos: 000000800 x")
                                             << true << false << 1.0 << qint64(0);
    QTest::newRow("ten digits") << QStringLiteral("timestamp: 00:00:01:000, filepos: 0000000800") << true << false
                                << 1.0 << qint64(0);
    QTest::newRow("empty position") << QStringLiteral("timestamp: 00:00:01:000, filepos:") << true << false << 1.0
                                    << qint64(0);
    // Three fields without milliseconds aren't a time code.
    QTest::newRow("not a time code") << QStringLiteral("timestamp: 00:00:01, filepos: 000000800") << true << false
                                     << unreadableTime << qint64(0x800);
    QTest::newRow("minus before no time code") << QStringLiteral("timestamp: -, filepos: 000000800") << true << false
                                               << unreadableTime << qint64(0x800);
    // A leading '#', or any other start than "timestamp", makes the line no entry, with neither
    // field read.
    QTest::newRow("comment is no entry") << QStringLiteral("#timestamp: 00:00:01:000, filepos: 000000800") << false
                                         << false << unreadableTime << qint64(0);
    QTest::newRow("header is no entry") << QStringLiteral("size: 720x576") << false << false << unreadableTime
                                        << qint64(0);
}

void IndexEntryTest::readIndexEntry()
{
    QFETCH(QString, line);
    QFETCH(bool, isEntry);
    QFETCH(bool, readable);
    QFETCH(double, seconds);
    QFETCH(qint64, position);
    const IndexEntry entry = ::readIndexEntry(line);
    QCOMPARE(entry.isEntry, isEntry);
    QCOMPARE(entry.readable, readable);
    QCOMPARE(entry.seconds, seconds);
    QCOMPARE(entry.position, position);
}

// The spans are half-open offsets into the line, [start, end). The blanks around the time are left
// out, and the position field starts after the extra blank that follows the key.
void IndexEntryTest::fieldSpans()
{
    const QString line = QStringLiteral("timestamp:  00:01:10:500 , was filepos: 1, filepos:  000003800");
    const IndexEntry entry = ::readIndexEntry(line);
    QVERIFY(entry.readable);
    QCOMPARE(line.mid(entry.timeCode.start, entry.timeCode.end - entry.timeCode.start), QStringLiteral("00:01:10:500"));
    QCOMPARE(line.mid(entry.positionField.start, entry.positionField.end - entry.positionField.start),
             QStringLiteral("000003800"));
    // The new position goes after the first ", filepos: "; "was filepos:" is not it.
    QCOMPARE(entry.filePositionKey, line.indexOf(QStringLiteral(", filepos: ")));
    // filePositionKey is the offset of the comma that opens the key, so mid from there returns the
    // key together with the field.
    QCOMPARE(line.mid(entry.filePositionKey), QStringLiteral(", filepos:  000003800"));
}

// Edge cases for the key search: missing or doubled commas, a decoy "was filepos:", the key twice,
// no comma before it, nothing after it, and lines too short to hold it. Each row is named by its
// own line.
void IndexEntryTest::filePositionKey_data()
{
    QTest::addColumn<QString>("line");
    const char *const lines[] = {"timestamp: 00:00:01:000, filepos: 000000800",
                                 "timestamp, filepos: 000000800",
                                 "timestamp,, filepos: 000000800",
                                 "timestamp: 00:00:01:000, was filepos: 1, filepos: 000000800",
                                 "timestamp: 00:00:01:000, filepos: 1, filepos: 000000800",
                                 "timestamp: 00:00:01:000 filepos: 000000800",
                                 "timestamp: 00:00:01:000, filepos:",
                                 "timestamp: 00:00:01:000, filepos: ",
                                 "timestamp: 00:00:01:000,, filepos: 000000800",
                                 "timestamp",
                                 "timestamp,"};
    for (const char *line : lines)
        QTest::addRow("%s", line) << QString::fromLatin1(line);
}

void IndexEntryTest::filePositionKey()
{
    // The search in place finds the key where QString's search does.
    QFETCH(QString, line);
    // indexOf gives -1 when the key is absent, so the rows without a key also fix what
    // readIndexEntry reports in that case.
    QCOMPARE(::readIndexEntry(line).filePositionKey, line.indexOf(QStringLiteral(", filepos: ")));
}

QTEST_APPLESS_MAIN(IndexEntryTest)
#include "tst_indexentry.moc"
