// Gopscan on the sample streams: standard error line by line against the expected outputs,
// and the counts against those ffprobe recorded when the samples were made.
#include "gopscanexpected.h"
#include "runtool.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

namespace {

// Runs Gopscan in the samples' folder on a sample named without folder, as a front end would.
ToolRun runOnSample(const QString &sample, const QStringList &options)
{
    return runTool(QStringLiteral(GOPSCAN_BIN), QStringList(sample) + options, videoFolder());
}

QList<QByteArray> withoutProgressLines(const QList<QByteArray> &lines)
{
    QList<QByteArray> kept;
    for (const QByteArray &line : lines) {
        if (!line.startsWith("Frame count analyse at "))
            kept << line;
    }
    return kept;
}

// One row of ffprobe-counts.tsv.
struct RecordedCount
{
    QString file;
    QString codec;
    int frames = 0;   // nb_read_frames
    int packets = 0;  // nb_read_packets
    int pictures = 0; // coded pictures as the sample script parsed them
    QString note;
};

// The rows of the sample scripts' count files, H.265 last.
QList<RecordedCount> recordedCounts()
{
    QList<RecordedCount> counts;
    for (const char *name : {"/ffprobe-counts.tsv", "/hevc-counts.tsv"}) {
        const QList<QByteArray> rows =
            readFile(videoFolder() + QLatin1String(name)).trimmed().split('\n');
        for (int row = 1; row < rows.size(); ++row) {
            const QList<QByteArray> cells = rows.at(row).split('\t');
            if (cells.size() < 6)
                continue;
            counts << RecordedCount{QString::fromUtf8(cells.at(0)), QString::fromUtf8(cells.at(1)),
                                    cells.at(2).toInt(), cells.at(3).toInt(),
                                    cells.at(4).toInt(), QString::fromUtf8(cells.at(5))};
        }
    }
    return counts;
}

bool isHevc(const RecordedCount &count)
{
    return count.codec == QLatin1String("hevc");
}

// The number in the note's "<N> <what>", e.g. "50 frame pictures".
int numberBefore(const QString &note, const QString &what)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("(\\d+) ") + what).match(note);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The IDR (H.264) or IRAP (H.265) picture numbers of the note's "IDR at pictures 0,13,45 (...".
QList<int> idrPictures(const QString &note, const char *kind = "IDR")
{
    QList<int> pictures;
    const QRegularExpressionMatch match =
        QRegularExpression(QLatin1String(kind) + QStringLiteral(" at pictures ([\\d,]+)"))
            .match(note);
    for (const QString &number : match.captured(1).split(QLatin1Char(',')))
        pictures << number.toInt();
    return pictures;
}

// The listing lines of a run (those `line` matches, the number in its first group): how many,
// whether they are numbered from 0 in order, and the numbers of those `isKey` picks.
struct Listing
{
    int pictures = 0;
    bool numberedInOrder = true;
    QList<int> keys;
};

template <typename IsKey>
Listing readListing(const ToolRun &run, const QRegularExpression &line, IsKey isKey)
{
    Listing listing;
    for (const QByteArray &text : run.errorLines()) {
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(text));
        if (!match.hasMatch())
            continue;
        listing.numberedInOrder &= match.captured(1).toInt() == listing.pictures;
        if (isKey(match))
            listing.keys << listing.pictures;
        ++listing.pictures;
    }
    return listing;
}

int finalCount(const ToolRun &run)
{
    const QList<QByteArray> lines = run.errorLines();
    const QByteArray last = lines.isEmpty() ? QByteArray() : lines.last();
    return last.startsWith("framecount: ") ? last.mid(12).toInt() : -1000;
}

} // namespace

class GopscanSamplesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QList<RecordedCount> counts = recordedCounts();
        QVERIFY2(counts.size() >= 9, "ffprobe-counts.tsv is missing or short");
        QVERIFY2(std::count_if(counts.begin(), counts.end(), isHevc) >= 6,
                 "hevc-counts.tsv is missing or short");
    }

    // The expected outputs hold the plain run (and with "list" for H.264 and H.265); the other option
    // sets must give the same lines with the option lines in front and, with "noprogress",
    // without the progress lines.
    void standardErrorLineByLine_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QList<QByteArray>>("expected");

        for (const RecordedCount &count : recordedCounts()) {
            const QString sample = count.file;
            const QByteArray plain = readFile(expectedFile(sample + QLatin1String(".txt")));
            const QList<QByteArray> plainLines = plain.split('\n');
            const QByteArray name = sample.toUtf8();
            QTest::addRow("%s", name.constData()) << sample << QStringList() << plainLines;
            QTest::addRow("%s noprogress", name.constData())
                << sample << QStringList(QStringLiteral("noprogress"))
                << QList<QByteArray>({"disabling progress indication"})
                           + withoutProgressLines(plainLines);
            const bool lists = sample.endsWith(QLatin1String(".264"))
                               || sample.endsWith(QLatin1String(".265"));
            QList<QByteArray> listed = plainLines;
            if (lists)
                listed = readFile(expectedFile(sample + QLatin1String(".list.txt"))).split('\n').mid(1);
            QTest::addRow("%s list", name.constData())
                << sample << QStringList(QStringLiteral("list"))
                << QList<QByteArray>({"listing elements enabled"}) + listed;
            QTest::addRow("%s noprogress list", name.constData())
                << sample << QStringList({QStringLiteral("noprogress"), QStringLiteral("list")})
                << QList<QByteArray>({"disabling progress indication", "listing elements enabled"})
                           + withoutProgressLines(listed);
        }
    }
    void standardErrorLineByLine()
    {
        QFETCH(QString, sample);
        QFETCH(QStringList, options);
        QFETCH(QList<QByteArray>, expected);
        QVERIFY(expected.size() > 2);
        const ToolRun run = runOnSample(sample, options);
        QVERIFY(run.finished);
        QCOMPARE(run.standardError.split('\n'), expected);
        QVERIFY(run.standardError.startsWith("analysing") || run.standardError.startsWith("listing")
                || run.standardError.startsWith("disabling"));
        QVERIFY(!run.standardError.endsWith('\n'));
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.standardOutput.isEmpty());
    }

    // H.264: one less than the pictures (a field picture would count once per field);
    // MPEG-2: frame pictures plus half the field pictures; MPEG-4 Part 2: the VOPs;
    // VC-1: the frame start codes, which ffprobe's packets exceed by the end-of-sequence code;
    // H.265: the pictures themselves, field pictures each, as ffprobe's packets.
    void countsAgreeWithFfprobe_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<int>("expected");
        for (const RecordedCount &count : recordedCounts()) {
            int expected = -1000;
            if (count.codec == QLatin1String("h264")) {
                QCOMPARE(count.pictures, count.packets);
                expected = count.pictures - 1;
            } else if (count.codec == QLatin1String("mpeg2video")) {
                const int frames = numberBefore(count.note, QStringLiteral("frame pictures"));
                const int fields = numberBefore(count.note, QStringLiteral("field pictures"));
                QCOMPARE(frames, count.pictures);
                expected = frames + fields / 2;
                if (fields == 0)
                    QCOMPARE(expected, count.packets);
            } else if (count.codec == QLatin1String("mpeg4")) {
                QCOMPARE(count.pictures, count.packets);
                expected = count.pictures;
            } else if (count.codec == QLatin1String("vc1")) {
                QCOMPARE(count.packets, count.pictures + 1);
                expected = count.pictures;
            } else if (isHevc(count)) {
                QCOMPARE(count.pictures, count.packets);
                expected = count.pictures;
            }
            QTest::addRow("%s", count.file.toUtf8().constData()) << count.file << expected;
        }
    }
    void countsAgreeWithFfprobe()
    {
        QFETCH(QString, sample);
        QFETCH(int, expected);
        const ToolRun run = runOnSample(sample, {QStringLiteral("noprogress")});
        QCOMPARE(finalCount(run), expected);
        QCOMPARE(run.exitCode, 0);
    }

    // Every picture is listed in decode order, the IDR pictures where ffprobe found them, and
    // the max gop size is the largest distance between them (the first measured from the start).
    void listingShowsTheIdrPictures_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<int>("pictures");
        QTest::addColumn<QList<int>>("idr");
        for (const RecordedCount &count : recordedCounts()) {
            if (count.codec == QLatin1String("h264"))
                QTest::addRow("%s", count.file.toUtf8().constData())
                    << count.file << count.pictures << idrPictures(count.note);
        }
    }
    void listingShowsTheIdrPictures()
    {
        QFETCH(QString, sample);
        QFETCH(int, pictures);
        QFETCH(QList<int>, idr);
        QVERIFY(!idr.isEmpty());
        const ToolRun run =
            runOnSample(sample, {QStringLiteral("list"), QStringLiteral("noprogress")});
        const QRegularExpression listing(
            QStringLiteral("^(\\d+) : (IDR|P|B|non-IDR) \\(0x[0-9a-f]{2}\\)$"));
        const Listing listed = readListing(run, listing, [](const QRegularExpressionMatch &match) {
            return match.captured(2) == QLatin1String("IDR");
        });
        QVERIFY(listed.numberedInOrder);
        QCOMPARE(listed.pictures, pictures);
        QCOMPARE(listed.keys, idr);
        int maxGop = 0;
        int mark = 0;
        for (int picture : idr) {
            maxGop = qMax(maxGop, picture + 1 - mark);
            mark = picture + 1;
        }
        QVERIFY(run.errorLines().contains("max gop size: " + QByteArray::number(maxGop)));
    }

    // H.265: every picture is listed in decode order, the IRAP pictures (by the type in their
    // header byte) where ffmpeg's header parser found them, and the max gop size is the largest
    // run of pictures from one IRAP picture to the next or the end, the pictures before the
    // first counting as a run of their own.
    void listingShowsTheIrapPictures_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<int>("pictures");
        QTest::addColumn<QList<int>>("irap");
        for (const RecordedCount &count : recordedCounts()) {
            if (isHevc(count))
                QTest::addRow("%s", count.file.toUtf8().constData())
                    << count.file << count.pictures << idrPictures(count.note, "IRAP");
        }
    }
    void listingShowsTheIrapPictures()
    {
        QFETCH(QString, sample);
        QFETCH(int, pictures);
        QFETCH(QList<int>, irap);
        QVERIFY(!irap.isEmpty());
        const ToolRun run =
            runOnSample(sample, {QStringLiteral("list"), QStringLiteral("noprogress")});
        const QRegularExpression listing(
            QStringLiteral("^(\\d+) : ([A-Z_]+|reserved) \\(0x([0-9a-f]{2})\\)$"));
        const Listing listed = readListing(run, listing, [](const QRegularExpressionMatch &match) {
            const int type = (match.captured(3).toInt(nullptr, 16) >> 1) & 0x3f;
            return type >= 16 && type <= 23;
        });
        QVERIFY(listed.numberedInOrder);
        QCOMPARE(listed.pictures, pictures);
        QCOMPARE(listed.keys, irap);
        int maxGop = irap.first();
        for (int i = 0; i < irap.size(); ++i)
            maxGop = qMax(maxGop, (i + 1 < irap.size() ? irap.at(i + 1) : pictures) - irap.at(i));
        QVERIFY(run.errorLines().contains("max gop size: " + QByteArray::number(maxGop)));
        QCOMPARE(finalCount(run), pictures);
    }
};

QTEST_GUILESS_MAIN(GopscanSamplesTest)
#include "tst_gopscan_samples.moc"
