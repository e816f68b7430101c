// Every cut list form cuts every format as Vobtrim's own ranges do: the same kept ranges
// given as an EDL, a detector's frame list, a segment list, parts: and Trim, and snapped to
// key frames, write the very bytes of the same cut given as Vobtrim's own list, after the
// lines that show the form's ranges. A two-hour recording's detector list at 30000/1001 cuts
// an SRT and a PGS track whose times ffprobe reads back where a plain model puts them.
#include "textprobe.h"
#include "vobtrim/pgsstream.h"
#include "vobtrimrun.h"

#include <QSet>

using namespace vobtrim;

namespace {

struct Input
{
    const char *name;   // in the work folder
    const char *sample; // below samples/
    const char *pairedSub; // a VobSub pair's .sub below samples/, else nullptr
};

const Input inputs[] = {
    {"film.idx", "vobsub/sample.idx", "vobsub/sample.sub"},
    {"tracks.idx", "vobsub/two-languages.idx", "vobsub/two-languages.sub"},
    {"simple.sup", "pgs/simple.sup", nullptr},
    {"fades.sup", "pgs/fades.sup", nullptr},
    {"film.srt", "text/film.srt", nullptr},
    {"film.ass", "text/film.ass", nullptr},
    {"legacy.ssa", "text/legacy.ssa", nullptr},
    {"film.vtt", "text/film.vtt", nullptr},
};

// Files every run's folder holds: the lists and key frames the forms name.
const struct
{
    const char *name;
    const char *content;
} listFiles[] = {
    {"cut.edl", "## the breaks\r\n0 4 0\r\n12\t20\t3\r\n15 16 2\r\n"},
    {"show.txt", "FILE PROCESSING COMPLETE 3000 FRAMES AT 2500\n------------\n300 500\n0 100\n"},
    {"segments.csv", "\xEF\xBB\xBF" "start,end,name\n4,12,\"one, two\"\n00:00:20.000,,\n"},
    {"keys.txt", "0.000000 0 0 I\n3.500000 87 4096 I\n11.000000 275 8192 I\n19.500000 487 9000 I\n30.000000 750 9999 I\n"},
};

const char ownRanges[] = "00:00:04:000-00:00:12:000,00:00:20:000-23:59:59:999";
const char keptLine[] = "2 ranges kept: 00:00:04:000-00:00:12:000, 00:00:20:000-end";

QByteArray sampleFile(const char *relative)
{
    return bytesOf(QStringLiteral(SAMPLES_DIR "/") + QLatin1String(relative));
}

void prepare(const WorkFolder &folder, const Input &input)
{
    folder.write(QLatin1String(input.name), sampleFile(input.sample));
    if (input.pairedSub) {
        const QString name = QLatin1String(input.name);
        folder.write(name.left(name.size() - 4) + QStringLiteral(".sub"), sampleFile(input.pairedSub));
    }
    for (const auto &file : listFiles)
        folder.write(QLatin1String(file.name), QByteArray(file.content));
}

// Frame f at 30000/1001 in ms, to the nearer ms, halves up.
qint64 msOfFrame(qint64 frame)
{
    return (frame * 2002 + 30) / 60;
}

QString timeCodeOf(qint64 ms)
{
    return QStringLiteral("%1:%2:%3:%4")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// The distinct PTS of a PGS stream's segments, as ffprobe reads them.
QList<qint64> probedPts(const QString &path)
{
    const ToolRun run = runTool(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"),
                                                             QStringLiteral("-show_entries"), QStringLiteral("packet=pts"),
                                                             QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    QSet<qint64> pts;
    for (const QByteArray &line : run.standardOutput.split('\n')) {
        if (!line.trimmed().isEmpty())
            pts.insert(line.trimmed().toLongLong());
    }
    QList<qint64> sorted = pts.values();
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

class VobtrimCutListFormsTest : public QObject
{
    Q_OBJECT

private slots:
    void cutsAsTheSameOwnRanges_data();
    void cutsAsTheSameOwnRanges();
    void twoHourRecordingCutsAtTheDetectorsFrames();
};

void VobtrimCutListFormsTest::cutsAsTheSameOwnRanges_data()
{
    QTest::addColumn<int>("input");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("cutList");
    QTest::addColumn<QString>("ownList"); // the same cut as Vobtrim's own ranges
    QTest::addColumn<QStringList>("lines"); // printed before "Loading content of"

    const QString own = QLatin1String(ownRanges);
    const QString kept = QLatin1String(keptLine);
    const struct
    {
        const char *name;
        QStringList options;
        QString cutList;
        QString ownList;
        QStringList lines;
    } forms[] = {
        {"EDL", {}, QStringLiteral("cut.edl"), own, {QStringLiteral("Cut list cut.edl: EDL, ") + kept}},
        {"detector frame list", {}, QStringLiteral("show.txt"), own,
         {QStringLiteral("Cut list show.txt: detector frame list, ") + kept}},
        {"segment list", {}, QStringLiteral("segments.csv"), own,
         {QStringLiteral("Cut list segments.csv: segment list, ") + kept}},
        {"parts", {}, QStringLiteral("parts:00:00:04-00:00:12,+00:00:20-"), own,
         {QStringLiteral("Cut list parts: split parts, ") + kept}},
        {"Trim", {QStringLiteral("--fps"), QStringLiteral("25")}, QStringLiteral("Trim(100,299) ++ Trim(500,0)"), own,
         {QStringLiteral("Cut list Trim: frame trims, ") + kept}},
        {"Trim snapped before",
         {QStringLiteral("--fps"), QStringLiteral("25"), QStringLiteral("--keyframes"), QStringLiteral("keys.txt"), QStringLiteral("--")},
         QStringLiteral("Trim(100,299)++Trim(500,0)"), QStringLiteral("00:00:03:500-00:00:12:000,00:00:19:500-23:59:59:999"),
         {QStringLiteral("Cut list Trim: frame trims, ") + kept,
          QStringLiteral("Range 1 starts at key frame: 00:00:03:500-00:00:12:000 (asked 00:00:04:000-00:00:12:000)."),
          QStringLiteral("Range 2 starts at key frame: 00:00:19:500-end (asked 00:00:20:000-end).")}},
        {"EDL snapped after", {QStringLiteral("--snap"), QStringLiteral("after"), QStringLiteral("--keyframes"), QStringLiteral("keys.txt")},
         QStringLiteral("cut.edl"), QStringLiteral("00:00:11:000-00:00:19:500,00:00:30:000-23:59:59:999"),
         {QStringLiteral("Cut list cut.edl: EDL, ") + kept,
          QStringLiteral("Range 1 starts at key frame: 00:00:11:000-00:00:19:500 (asked 00:00:04:000-00:00:12:000)."),
          QStringLiteral("Range 2 starts at key frame: 00:00:30:000-end (asked 00:00:20:000-end).")}},
        {"own ranges snapped", {QStringLiteral("--keyframes"), QStringLiteral("keys.txt")},
         QStringLiteral("00:00:04:000-00:00:12:000,00:00:30:000-00:00:40:000"),
         QStringLiteral("00:00:03:500-00:00:12:000,00:00:30:000-00:00:40:000"),
         {QStringLiteral("Range 1 starts at key frame: 00:00:03:500-00:00:12:000 (asked 00:00:04:000-00:00:12:000).")}},
    };
    for (int i = 0; i < int(std::size(inputs)); ++i) {
        for (const auto &form : forms)
            QTest::addRow("%s, %s", inputs[i].name, form.name) << i << form.options << form.cutList << form.ownList << form.lines;
    }
}

void VobtrimCutListFormsTest::cutsAsTheSameOwnRanges()
{
    QFETCH(int, input);
    QFETCH(QStringList, options);
    QFETCH(QString, cutList);
    QFETCH(QString, ownList);
    QFETCH(QStringList, lines);
    const QString name = QLatin1String(inputs[input].name);
    WorkFolder byOwnList;
    WorkFolder byForm;
    prepare(byOwnList, inputs[input]);
    prepare(byForm, inputs[input]);

    const ToolRun expected = byOwnList.run({name, ownList, QStringLiteral("out")});
    QVERIFY(expected.finished);
    QCOMPARE(expected.exitCode, 0);
    const ToolRun run = byForm.run(options + QStringList{name, cutList, QStringLiteral("out")});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(linesOf(run), lines + linesOf(expected));
    QVERIFY(run.standardOutput.isEmpty());
    // Every file, the cut outputs included, byte for byte.
    QCOMPARE(byForm.snapshot(), byOwnList.snapshot());
}

void VobtrimCutListFormsTest::twoHourRecordingCutsAtTheDetectorsFrames()
{
    // A cue every 7 s for two hours, 2 s long; the PGS track shows the same and clears it.
    QByteArray srt;
    QByteArray sup;
    int number = 0;
    for (qint64 ms = 1500; ms < 7200000; ms += 7000) {
        ++number;
        srt += QByteArray::number(number) + "\n" + timeCodeOf(ms).replace(8, 1, QLatin1Char(',')).toLatin1() + " --> "
               + timeCodeOf(ms + 2000).replace(8, 1, QLatin1Char(',')).toLatin1() + "\nCue " + QByteArray::number(number)
               + "\n\n";
        sup += pgstest::fullSet(int(ms), 1) + pgstest::clearingSet(int(ms + 2000));
    }
    // Ten breaks at 29.97 frames per second: the detector's frames.
    QByteArray list("FILE PROCESSING COMPLETE 215784 FRAMES AT 2997\n-------------------\n");
    QVector<qint64> breakStarts;
    QVector<qint64> breakEnds;
    for (int k = 0; k < 10; ++k) {
        breakStarts.append(10007 + k * 20011);
        breakEnds.append(10007 + k * 20011 + 3001 + 97 * k);
        list += QByteArray::number(breakStarts.last()) + "\t" + QByteArray::number(breakEnds.last()) + "\n";
    }
    WorkFolder folder;
    folder.write(QStringLiteral("recording.srt"), srt);
    folder.write(QStringLiteral("recording.sup"), sup);
    folder.write(QStringLiteral("recording.txt"), list);

    // SRT: the kept ranges in whole ms, the last one to the end, through the plain model.
    QStringList keptMs;
    qint64 from = 0;
    for (int k = 0; k < 10; ++k) {
        keptMs.append(timeCodeOf(from) + QLatin1Char('-') + timeCodeOf(msOfFrame(breakStarts.at(k))));
        from = msOfFrame(breakEnds.at(k));
    }
    keptMs.append(timeCodeOf(from) + QStringLiteral("-23:59:59:999"));
    const ToolRun srtRun = folder.run({QStringLiteral("recording.srt"), QStringLiteral("recording.txt"), QStringLiteral("out")});
    QVERIFY(srtRun.finished);
    QCOMPARE(srtRun.exitCode, 0);
    QVERIFY(linesOf(srtRun).first().startsWith(QStringLiteral("Cut list recording.txt: detector frame list, 11 ranges kept: 00:00:00:000-00:05:33:900, ")));
    bool inputRead = false;
    bool outputRead = false;
    const QVector<ProbedCue> inputCues = probedCues(folder.path(QStringLiteral("recording.srt")), inputRead);
    const QVector<ProbedCue> outputCues = probedCues(folder.path(QStringLiteral("out/recording_cut.srt")), outputRead);
    QVERIFY(inputRead && outputRead);
    QCOMPARE(inputCues.size(), number);
    const QVector<ProbedCue> model = modelCut(inputCues, keptMs.join(QLatin1Char(',')), 1);
    QVERIFY(model.size() > number * 8 / 10);
    QCOMPARE(describe(outputCues), describe(model));

    // PGS: frame f at 30000/1001 is exactly f * 3003 ticks. Each kept subtitle shows at its
    // moved time and clears 2 s later, or at its range's end when that comes first.
    const ToolRun pgsRun = folder.run({QStringLiteral("recording.sup"), QStringLiteral("recording.txt"), QStringLiteral("out")});
    QVERIFY(pgsRun.finished);
    QCOMPARE(pgsRun.exitCode, 0);
    QList<qint64> expectedPts;
    for (qint64 ms = 1500; ms < 7200000; ms += 7000) {
        const qint64 t = ms * 90;
        qint64 before = 0;
        qint64 start = 0;
        for (int k = 0; k <= 10; ++k) {
            const qint64 end = k < 10 ? breakStarts.at(k) * 3003 : std::numeric_limits<qint64>::max();
            if (start <= t && t < end) {
                expectedPts << t - start + before << std::min(t + 180000, end) - start + before;
                break;
            }
            before += end - start;
            start = k < 10 ? breakEnds.at(k) * 3003 : 0;
        }
    }
    std::sort(expectedPts.begin(), expectedPts.end());
    expectedPts.erase(std::unique(expectedPts.begin(), expectedPts.end()), expectedPts.end());
    QCOMPARE(probedPts(folder.path(QStringLiteral("out/recording_cut.sup"))), expectedPts);
}

QTEST_GUILESS_MAIN(VobtrimCutListFormsTest)
#include "tst_vobtrim_cutlistforms.moc"
