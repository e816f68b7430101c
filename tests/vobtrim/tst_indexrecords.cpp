// The index as the stages see it: read once into records, marked (stage 1),
// sized (stage 2), placed (stage 3) and written out with new times (stage 5).
#include "indexlines.h"
#include "vobsub/indexrecords.h"

#include <QTest>

#include <limits>

namespace {

// Collects each entry record's size in entry order, to compare with a row's expected sizes.
QVector<qint64> sizesOf(const IndexRecords &records)
{
    QVector<qint64> sizes;
    for (const EntryRecord &record : records.entries)
        sizes.append(record.size);
    return sizes;
}

} // namespace

class IndexRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void sizeUpToNextEntry_data();
    void sizeUpToNextEntry();
    void markKeptEntries_data();
    void markKeptEntries();
    void placeKeptEntries_data();
    void placeKeptEntries();
    void cutIndexText_data();
    void cutIndexText();
    void filePositionText_data();
    void filePositionText();
};

// Like calculateSizes, except that each line's text is only trimmed and the sizes go into the
// entry records. The 4 GiB row gives the .sub size as a number, so no file is needed: 0x180000000
// - 0x100000000 = 0x80000000, and 0x200000000 - 0x180000000 is the same.
void IndexRecordsTest::sizeUpToNextEntry_data()
{
    QTest::addColumn<QString>("indexText");
    QTest::addColumn<qint64>("subSize");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QVector<qint64>>("sizes");
    QTest::newRow("CR LF, indentation, final line end")
        << QStringLiteral("a\r\n  timestamp: 00:00:01:000, filepos: 000000000\r\n") << qint64(100)
        << QStringList{QStringLiteral("a"), QStringLiteral("timestamp: 00:00:01:000, filepos: 000000000"), QString()}
        << QVector<qint64>{100};
    QTest::newRow("last entry reaches the end past comments")
        << QStringLiteral("timestamp: 00:01:10:500, filepos: 000000000\n"
                          "timestamp: 00:05:12:250, filepos: 000001000\n"
                          "# comment\n\n")
        << qint64(6144)
        << QStringList{QStringLiteral("timestamp: 00:01:10:500, filepos: 000000000"),
                       QStringLiteral("timestamp: 00:05:12:250, filepos: 000001000"), QStringLiteral("# comment"),
                       QString(), QString()}
        << QVector<qint64>{4096, 2048};
    QTest::newRow("lines between entries are passed over")
        << QStringLiteral("timestamp: 00:01:10:500, filepos: 000000000\n"
                          "# id: en, index: 0\n"
                          "\n"
                          "timestamp: 00:03:00:000, filepos: 000000800")
        << qint64(4096)
        << QStringList{QStringLiteral("timestamp: 00:01:10:500, filepos: 000000000"),
                       QStringLiteral("# id: en, index: 0"), QString(),
                       QStringLiteral("timestamp: 00:03:00:000, filepos: 000000800")}
        << QVector<qint64>{2048, 2048};
    QTest::newRow("no entries: only trimmed")
        << QStringLiteral(" size: 720x576 \r\n\tpalette: 000000\r\n") << qint64(10)
        << QStringList{QStringLiteral("size: 720x576"), QStringLiteral("palette: 000000"), QString()}
        << QVector<qint64>();
    QTest::newRow("equal positions: the first is empty")
        << QStringLiteral("timestamp: 00:00:01:000, filepos: 000000800\n"
                          "timestamp: 00:00:02:000, filepos: 000000800")
        << qint64(4096)
        << QStringList{QStringLiteral("timestamp: 00:00:01:000, filepos: 000000800"),
                       QStringLiteral("timestamp: 00:00:02:000, filepos: 000000800")}
        << QVector<qint64>{0, 2048};
    QTest::newRow("positions above 4 GiB")
        << QStringLiteral("timestamp: 00:00:01:000, filepos: 100000000\n"
                          "timestamp: 00:00:02:000, filepos: 180000000")
        << qint64(0x200000000LL)
        << QStringList{QStringLiteral("timestamp: 00:00:01:000, filepos: 100000000"),
                       QStringLiteral("timestamp: 00:00:02:000, filepos: 180000000")}
        << QVector<qint64>{0x80000000LL, 0x80000000LL};
}

void IndexRecordsTest::sizeUpToNextEntry()
{
    QFETCH(QString, indexText);
    QFETCH(qint64, subSize);
    QFETCH(QStringList, lines);
    QFETCH(QVector<qint64>, sizes);
    // readIndexRecords reads the text once. sizeUpToNextEntry then fills in the sizes from the
    // given .sub size.
    IndexRecords records = readIndexRecords(indexText);
    ::sizeUpToNextEntry(records, subSize);
    QStringList recordLines;
    for (int i = 0; i < records.lines.size(); ++i)
        recordLines.append(records.lineAt(i));
    QCOMPARE(recordLines, lines);
    QCOMPARE(sizesOf(records), sizes);
    // Each record's line index must point at an entry line, which ties every entry to its own
    // line.
    for (const EntryRecord &record : records.entries)
        QVERIFY(lines.at(record.line).startsWith(QLatin1String("timestamp")));
}

// A range holds a time from its start up to, but not including, its end. Blanks around the dash
// are allowed, a range with equal ends holds nothing, a time held by either of two overlapping
// ranges is kept, and a negative time before the range is not kept.
void IndexRecordsTest::markKeptEntries_data()
{
    QTest::addColumn<QString>("cutList");
    QTest::addColumn<QString>("timeCode");
    QTest::addColumn<bool>("kept");
    const QString minute2 = QStringLiteral("00:01:00:000-00:02:00:000");
    const QString twoRanges = QStringLiteral("00:01:00:000-00:02:00:000,00:05:00:000-00:05:30:000");
    QTest::newRow("start is held") << minute2 << QStringLiteral("00:01:00:000") << true;
    QTest::newRow("just before the end") << minute2 << QStringLiteral("00:01:59:999") << true;
    QTest::newRow("end is not held") << minute2 << QStringLiteral("00:02:00:000") << false;
    QTest::newRow("before the start") << minute2 << QStringLiteral("00:00:59:999") << false;
    QTest::newRow("blanks around the dash") << QStringLiteral(" 00:01:00:000 - 00:02:00:000 ")
                                            << QStringLiteral("00:01:30:000") << true;
    QTest::newRow("second range") << twoRanges << QStringLiteral("00:05:12:250") << true;
    QTest::newRow("between ranges") << twoRanges << QStringLiteral("00:03:00:000") << false;
    QTest::newRow("empty range holds nothing") << QStringLiteral("00:01:00:000-00:01:00:000")
                                               << QStringLiteral("00:01:00:000") << false;
    QTest::newRow("overlapping ranges") << QStringLiteral("00:01:00:000-00:03:00:000,00:02:00:000-00:04:00:000")
                                        << QStringLiteral("00:02:30:000") << true;
    QTest::newRow("a time before 0") << minute2 << QStringLiteral("-00:01:30:000") << false;
}

void IndexRecordsTest::markKeptEntries()
{
    QFETCH(QString, cutList);
    QFETCH(QString, timeCode);
    QFETCH(bool, kept);
    // A comment line comes first, so the single entry is not the index's first line.
    IndexRecords records = readIndexRecords(QStringLiteral("# comment\n") + entryAt(timeCode));
    ::markKeptEntries(records, cutList.split(QLatin1Char(',')));
    QCOMPARE(records.entries.size(), 1);
    QCOMPARE(records.entries.at(0).kept, kept);
}

// An entry's new position is the sum of the sizes of the kept copies placed before it. Entries
// with the same subtitle number share one copy: the first kept entry places it, and later ones
// take its position. A subtitle number of -1 means one track, where every kept entry counts on its
// own.
void IndexRecordsTest::placeKeptEntries_data()
{
    QTest::addColumn<QVector<qint64>>("sizes");
    QTest::addColumn<QVector<int>>("subtitles"); // -1: a one-track cut
    QTest::addColumn<QVector<bool>>("kept");
    QTest::addColumn<QVector<qint64>>("positions"); // -1 for a dropped entry
    // The positions are 0, dropped, 0 + 100, then 100 + 2147483648 = 2147483748, past 31 bits.
    QTest::newRow("sizes of the kept entries before, 64-bit")
        << QVector<qint64>{100, 300, 2147483648LL, 10} << QVector<int>{-1, -1, -1, -1}
        << QVector<bool>{true, false, true, true} << QVector<qint64>{0, -1, 100, 2147483748LL};
    // Subtitle 0 goes at 0 (10 bytes), subtitle 1 at 10 (20 bytes), the second entry of subtitle 0
    // again at 0, and subtitle 2 at 30.
    QTest::newRow("entries that share a copy share its place")
        << QVector<qint64>{10, 20, 10, 30} << QVector<int>{0, 1, 0, 2} << QVector<bool>{true, true, true, true}
        << QVector<qint64>{0, 10, 0, 30};
    // With the first entry dropped, subtitle 1 comes first at 0, subtitle 0 is placed by its
    // second entry at 20, and subtitle 2 goes at 30.
    QTest::newRow("the first kept entry of a copy places it")
        << QVector<qint64>{10, 20, 10, 30} << QVector<int>{0, 1, 0, 2} << QVector<bool>{false, true, true, true}
        << QVector<qint64>{-1, 0, 20, 30};
    // An entry of size 0 is still placed, so both entries sit at 0.
    QTest::newRow("one track: equal positions each count")
        << QVector<qint64>{0, 2048} << QVector<int>{-1, -1} << QVector<bool>{true, true} << QVector<qint64>{0, 0};
}

void IndexRecordsTest::placeKeptEntries()
{
    QFETCH(QVector<qint64>, sizes);
    QFETCH(QVector<int>, subtitles);
    QFETCH(QVector<bool>, kept);
    QFETCH(QVector<qint64>, positions);
    IndexRecords records;
    for (int i = 0; i < sizes.size(); ++i) {
        EntryRecord record;
        record.line = i;
        record.size = sizes.at(i);
        record.subtitle = subtitles.at(i);
        record.kept = kept.at(i);
        // subtitleCount is raised to one past the largest subtitle number in the rows.
        records.subtitleCount = qMax(records.subtitleCount, record.subtitle + 1);
        records.entries.append(record);
    }
    ::placeKeptEntries(records);
    for (int i = 0; i < sizes.size(); ++i) {
        // Rows mark dropped entries with -1, and their positions aren't checked.
        if (positions.at(i) >= 0)
            QCOMPARE(records.entries.at(i).newPosition, positions.at(i));
    }
}

// A kept entry's new time is its offset into the first range, in list order, that holds it, plus
// the lengths of all ranges listed before that one. The entries keep their index order and their
// placing, whatever order their new times end up in.
void IndexRecordsTest::cutIndexText_data()
{
    QTest::addColumn<QString>("cutList");
    QTest::addColumn<QString>("indexText");
    QTest::addColumn<qint64>("subSize");
    QTest::addColumn<QString>("cutText");
    const QString threeEntries = QStringLiteral("# VobSub index file\n"
                                                "timestamp: 00:01:10:500, filepos: 000000000\n"
                                                "timestamp: 00:03:00:000, filepos: 000000800\n"
                                                "timestamp: 00:05:12:250, filepos: 000001000\n");
    QTest::newRow("ranges in film order")
        << QStringLiteral("00:01:00:000-00:02:00:000,00:05:00:000-00:05:30:000") << threeEntries << qint64(6144)
        << QStringLiteral("# VobSub index file\n"
                          "timestamp: 00:00:10:500, filepos: 000000000\n"
                          "timestamp: 00:01:12:250, filepos: 000000800\n");
    // 1:10.5 lies 10.5 s into the second listed range, after the 30 s first one, giving 40.5 s.
    // 5:12.25 lies 12.25 s into the first range, giving 00:00:12:250. The lines keep their index
    // order.
    QTest::newRow("ranges out of film order")
        << QStringLiteral("00:05:00:000-00:05:30:000,00:01:00:000-00:02:00:000") << threeEntries << qint64(6144)
        << QStringLiteral("# VobSub index file\n"
                          "timestamp: 00:00:40:500, filepos: 000000000\n"
                          "timestamp: 00:00:12:250, filepos: 000000800\n");
    // The CR LF ends become LF and the outer blanks go. The one entry, at 0x800, is kept and moves
    // to 0.
    QTest::newRow("CR LF and blanks go")
        << QStringLiteral("00:01:00:000-00:02:00:000")
        << QStringLiteral(" size: 720x576 \r\n  timestamp: 00:01:10:500, filepos: 000000800\r\n") << qint64(4096)
        << QStringLiteral("size: 720x576\ntimestamp: 00:00:10:500, filepos: 000000000\n");
    // 2:30 lies in both ranges, and the first gives 90 s. 3:20 lies only in the second, 80 s in,
    // after the 120 s first range, giving 200 s, 00:03:20:000.
    QTest::newRow("overlapping: first range in list order decides")
        << QStringLiteral("00:01:00:000-00:03:00:000,00:02:00:000-00:04:00:000")
        << QStringLiteral("timestamp: 00:02:30:000, filepos: 000000000\ntimestamp: 00:03:20:000, filepos: 000000800")
        << qint64(4096)
        << QStringLiteral("timestamp: 00:01:30:000, filepos: 000000000\ntimestamp: 00:03:20:000, filepos: 000000800");
    // An entry at a range's start gets that range's start offset: 0 s, and 0 + 60 s for the
    // second.
    QTest::newRow("at a range's start")
        << QStringLiteral("00:01:00:000-00:02:00:000,00:05:00:000-00:05:30:000")
        << QStringLiteral("timestamp: 00:01:00:000, filepos: 000000000\ntimestamp: 00:05:00:000, filepos: 000000800")
        << qint64(4096)
        << QStringLiteral("timestamp: 00:00:00:000, filepos: 000000000\ntimestamp: 00:01:00:000, filepos: 000000800");
    // Lines starting with "#time" go, "#timeline" as well as "#timestamp". "# time", with a blank,
    // and other lines stay.
    QTest::newRow("every #time line goes, other comments stay")
        << QStringLiteral("00:00:00:000-01:00:00:000")
        << QStringLiteral("#timeline\n# time\ntime stamps below\n#timestamp: 00:00:01:000, filepos: 000000000")
        << qint64(0) << QStringLiteral("# time\ntime stamps below");
    // Only the time and position fields are replaced. The blanks around them and the rest of the
    // line stay.
    QTest::newRow("only the field changes, blanks kept")
        << QStringLiteral("00:01:00:000-00:02:00:000")
        << QStringLiteral("timestamp:  00:01:10:500 , filepos: 000000000") << qint64(10)
        << QStringLiteral("timestamp:  00:00:10:500 , filepos: 000000000");
    QTest::newRow("text between the fields stays")
        << QStringLiteral("00:01:00:000-00:02:00:000")
        << QStringLiteral("timestamp: 00:01:10:500, orig 00:01:10:500, filepos: 000003800") << qint64(0x4000)
        << QStringLiteral("timestamp: 00:00:10:500, orig 00:01:10:500, filepos: 000000000");
    // The negative time lies in no range, so that entry goes, and the second moves to position 0.
    QTest::newRow("a time before 0 goes")
        << QStringLiteral("00:00:00:000-00:02:00:000")
        << QStringLiteral("timestamp: -00:00:01:000, filepos: 000000000\ntimestamp: 00:00:01:000, filepos: 000000800")
        << qint64(4096) << QStringLiteral("timestamp: 00:00:01:000, filepos: 000000000");
    // Four 23-hour ranges come first, 92 h in all. 23:30 lies 30 min into the fifth range, giving
    // 92:30:00:000, past 24 hours.
    QTest::newRow("more than 24 hours")
        << QStringLiteral("00:00:00:000-23:00:00:000,00:00:00:000-23:00:00:000,00:00:00:000-23:00:00:000,"
                          "00:00:00:000-23:00:00:000,23:00:00:000-23:59:59:999")
        << QStringLiteral("timestamp: 23:30:00:000, filepos: 000000000") << qint64(10)
        << QStringLiteral("timestamp: 92:30:00:000, filepos: 000000000");
    // With no line left the text is empty but not null, as checked below for every row.
    QTest::newRow("nothing kept: an empty text")
        << QStringLiteral("00:01:00:000-00:02:00:000") << QStringLiteral("timestamp: 00:03:00:000, filepos: 000000000")
        << qint64(10) << QString();
}

void IndexRecordsTest::cutIndexText()
{
    QFETCH(QString, cutList);
    QFETCH(QString, indexText);
    QFETCH(qint64, subSize);
    QFETCH(QString, cutText);
    const QStringList ranges = cutList.split(QLatin1Char(','));
    // The stages run in order: the sizes first, then the kept marks, then placement, which uses
    // both. cutIndexText then writes the text from the records with the same ranges.
    IndexRecords records = readIndexRecords(indexText);
    ::sizeUpToNextEntry(records, subSize);
    ::markKeptEntries(records, ranges);
    ::placeKeptEntries(records);
    const QString text = ::cutIndexText(records, ranges);
    QCOMPARE(text, cutText);
    QVERIFY(!text.isNull());
}

// The same rows as for filePositionText in the position tests, expecting the same text.
void IndexRecordsTest::filePositionText_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << QStringLiteral("000000000");
    QTest::newRow("2048") << qint64(2048) << QStringLiteral("000000800");
    QTest::newRow("108544") << qint64(108544) << QStringLiteral("00001a800");
    QTest::newRow("2^31") << qint64(0x80000000LL) << QStringLiteral("080000000");
    QTest::newRow("largest nine digits") << qint64(68719476735LL) << QStringLiteral("fffffffff");
    QTest::newRow("ten digits") << qint64(0x123456789aLL) << QStringLiteral("123456789a");
    QTest::newRow("largest position") << std::numeric_limits<qint64>::max() << QStringLiteral("7fffffffffffffff");
    QTest::newRow("below 0: its 64-bit two's complement") << qint64(-0x800) << QStringLiteral("fffffffffffff800");
}

void IndexRecordsTest::filePositionText()
{
    QFETCH(qint64, position);
    QFETCH(QString, text);
    QCOMPARE(::filePositionText(position), text);
}

QTEST_APPLESS_MAIN(IndexRecordsTest)
#include "tst_indexrecords.moc"
