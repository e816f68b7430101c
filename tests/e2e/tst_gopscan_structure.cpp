// Gopscan's structure report and JSON object on the sample streams: every byte against the
// expected outputs, the picture types and key frames against those ffprobe decoded when the
// samples were made, the written streams against what their writer laid out, and the command
// line around both.
#include "gopscanexpected.h"
#include "runtool.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the Gopscan binary with the sample name as its first word and the options after it. The
// working directory is the video folder, so names stay relative and come back bare in the output,
// as in "analysing h.264 frame count of: h264-ipb.264".
ToolRun runOnSample(const QString &sample, const QStringList &options)
{
    return runTool(QStringLiteral(GOPSCAN_BIN), QStringList(sample) + options, videoFolder());
}

// One row of structure-counts.tsv: what ffprobe decoded.
struct DecodedCounts
{
    // The sample's name relative to the video folder; the JSON's "file" member must equal it.
    QString file;
    QList<int> types; // I, P, B, S
    // Compared with key_frames.total of the JSON object.
    int keyFrames = 0;
    // The frames the decoder shows. Gopscan's types summed, minus "not coded", must come to this.
    int frames = 0;
};

// Reads structure-counts.tsv in seven tab-separated cells: file, four type counts, key frames and
// frames. A non-numeric cell reads as 0. trimmed() drops the final newline, so no empty row trails
// the list.
QList<DecodedCounts> decodedCounts()
{
    QList<DecodedCounts> rows;
    const QList<QByteArray> lines =
        readFile(videoFolder() + QLatin1String("/structure-counts.tsv")).trimmed().split('\n');
    for (int line = 1; line < lines.size(); ++line) {
        const QList<QByteArray> cells = lines.at(line).split('\t');
        // Rows of any other width, blank ones included, are dropped silently. initTestCase's
        // minimum row count is what notices a file that lost rows.
        if (cells.size() != 7)
            continue;
        rows << DecodedCounts{QString::fromUtf8(cells.at(0)),
                              {cells.at(1).toInt(), cells.at(2).toInt(), cells.at(3).toInt(),
                               cells.at(4).toInt()},
                              cells.at(5).toInt(),
                              cells.at(6).toInt()};
    }
    return rows;
}

// The streams of write-structure-streams.py.
const QStringList writtenStreams = {
    QStringLiteral("h264-fields-synthetic.264"), QStringLiteral("hevc-irap-synthetic.265"),
    QStringLiteral("mpeg2-fields-synthetic.m2v"), QStringLiteral("vc1-structure-synthetic.vc1"),
    QStringLiteral("mpeg4-vops-synthetic.m4v")};

// The JSON object of a run, read strictly: one object, one line, nothing after its line end.
QJsonObject parsedObject(const QByteArray &standardOutput)
{
    // Exactly one newline, and it is the last byte: "{...}\n" passes, while "{...}" without it or
    // a second line fails. Every failure returns an empty object, which callers test with
    // isEmpty().
    if (!standardOutput.endsWith('\n') || standardOutput.count('\n') != 1)
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(standardOutput, &error);
    // A document that parses but whose top level is an array or a scalar also counts as a failure.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    return document.object();
}

// Adds the integer members named by keys. A missing key adds 0, so absent coding kinds need no
// special case.
qint64 sumOf(const QJsonObject &object, const QStringList &keys)
{
    qint64 sum = 0;
    for (const QString &key : keys)
        sum += object.value(key).toInt();
    return sum;
}

// Whether `value` holds what the schema node says, for the parts of JSON Schema the Gopscan
// schema uses: type, const, enum, minimum, required, properties, additionalProperties, items,
// $ref.
bool followsSchema(const QJsonValue &value, const QJsonObject &node, const QJsonObject &root)
{
    // Only the last path segment is used and looked up in the root's $defs: "#/$defs/name" checks
    // against $defs.name. An unknown name gives an empty node, which accepts every value.
    if (node.contains(QStringLiteral("$ref"))) {
        const QString name = node.value(QStringLiteral("$ref")).toString().section(QLatin1Char('/'), -1);
        return followsSchema(value, root.value(QStringLiteral("$defs")).toObject().value(name).toObject(),
                             root);
    }
    // const and enum are checked before any type, with QJsonValue equality, so they apply to every
    // type.
    if (node.contains(QStringLiteral("const")) && value != node.value(QStringLiteral("const")))
        return false;
    if (node.contains(QStringLiteral("enum"))
        && !node.value(QStringLiteral("enum")).toArray().contains(value))
        return false;
    // A node without "type" gives an empty string. Types other than string, integer, number, array
    // and object check nothing beyond const and enum.
    const QString type = node.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("string") && !value.isString())
        return false;
    // QJsonValue holds every JSON number as a double, so integer and number both start from
    // isDouble().
    if (type == QLatin1String("integer") || type == QLatin1String("number")) {
        if (!value.isDouble())
            return false;
        // An integer must survive a round trip through qint64: 3.0 gives 3 and passes, 3.5 gives 3
        // and fails.
        if (type == QLatin1String("integer") && value.toDouble() != double(qint64(value.toDouble())))
            return false;
        // The minimum is inclusive: a value equal to it passes.
        if (node.contains(QStringLiteral("minimum"))
            && value.toDouble() < node.value(QStringLiteral("minimum")).toDouble())
            return false;
    }
    if (type == QLatin1String("array")) {
        if (!value.isArray())
            return false;
        // Without "items" the node is empty and every element passes.
        const QJsonObject items = node.value(QStringLiteral("items")).toObject();
        for (const QJsonValue &item : value.toArray()) {
            if (!followsSchema(item, items, root))
                return false;
        }
        // Arrays return here, so the object checks below never see them.
        return true;
    }
    // Strings, numbers and untyped nodes are finished once the checks above have passed.
    if (type != QLatin1String("object"))
        return true;
    if (!value.isObject())
        return false;
    const QJsonObject object = value.toObject();
    const QJsonObject properties = node.value(QStringLiteral("properties")).toObject();
    // Every required name must be present before the members are walked.
    for (const QJsonValue &required : node.value(QStringLiteral("required")).toArray()) {
        if (!object.contains(required.toString()))
            return false;
    }
    // Every member must be named in properties, whatever additionalProperties says; that keyword
    // is never read, so each object is treated as closed. Each member is then checked against its
    // own node.
    for (auto member = object.begin(); member != object.end(); ++member) {
        if (!properties.contains(member.key()))
            return false;
        if (!followsSchema(member.value(), properties.value(member.key()).toObject(), root))
            return false;
    }
    return true;
}

// Takes the number from the last standard-error line, which must start with "framecount: ".
// mid(12) skips those 12 characters, so "framecount: 96" gives 96. Without that line it returns
// -1000, so a comparison with the JSON's frames fails instead of matching a zero.
qint64 finalCount(const ToolRun &run)
{
    const QList<QByteArray> lines = run.errorLines();
    return lines.isEmpty() || !lines.last().startsWith("framecount: ") ? -1000
                                                                        : lines.last().mid(12).toLongLong();
}

} // namespace

// QtTest runs these slots in declaration order, with initTestCase first. Each "_data" slot fills
// the rows of the test function of the same name.
class GopscanStructureTest : public QObject
{
    Q_OBJECT

private slots:
    // Failing here stops the whole run before the data-driven tests, which would otherwise pass
    // quietly on fewer rows.
    void initTestCase() { QVERIFY2(decodedCounts().size() >= 21, "structure-counts.tsv is short"); }

    // Both outputs of "structure json", byte for byte.
    void everyByteOfBothOutputs_data()
    {
        // The rows are every sample ffprobe counted, every written stream, and vc1-synthetic.vc1
        // by name.
        QTest::addColumn<QString>("sample");
        for (const DecodedCounts &row : decodedCounts())
            QTest::addRow("%s", qPrintable(row.file)) << row.file;
        for (const QString &sample : writtenStreams)
            QTest::addRow("%s", qPrintable(sample)) << sample;
        QTest::addRow("vc1-synthetic.vc1") << QStringLiteral("vc1-synthetic.vc1");
    }
    void everyByteOfBothOutputs()
    {
        // With both words the report goes to standard error with the rest of the run's lines, and
        // the object goes to standard output. Each is compared whole against its own expected
        // file.
        QFETCH(QString, sample);
        const ToolRun run =
            runOnSample(sample, {QStringLiteral("structure"), QStringLiteral("json")});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.standardError, readFile(expectedFile(sample + QLatin1String(".structure.txt"))));
        QCOMPARE(run.standardOutput, readFile(expectedFile(sample + QLatin1String(".json"))));
    }

    // The report adds its option line and four lines before "framecount:" to the plain run's
    // output (the expected outputs of the count), which stays as it is.
    // With "list" the listing lines keep their places among the progress lines.
    void reportAddsToThePlainOutput_data()
    {
        // listed picks the ".list.txt" expected output and adds the "list" word.
        QTest::addColumn<QString>("sample");
        QTest::addColumn<bool>("listed");
        for (const char *sample :
             {"h264-ipb.264", "h264-interlaced.264", "hevc-open-gop.265", "hevc-fields.265",
              "mpeg2-interlaced.m2v", "mpeg4-bframes.m4v", "vc1-synthetic.vc1"})
            QTest::addRow("%s", sample) << QString::fromLatin1(sample) << false;
        for (const char *sample : {"h264-aud-idr.264", "h264-slices.264", "hevc-slices.265"})
            QTest::addRow("%s list", sample) << QString::fromLatin1(sample) << true;
    }
    void reportAddsToThePlainOutput()
    {
        QFETCH(QString, sample);
        QFETCH(bool, listed);
        // The plain expectation is the count test's own expected output, split the same way as the
        // run's output below, so a trailing newline or its absence matches on both sides.
        QList<QByteArray> plain =
            readFile(expectedFile(sample + QLatin1String(listed ? ".list.txt" : ".txt")))
                .split('\n');
        QStringList options = {QStringLiteral("structure")};
        if (listed) {
            // With "list" first, its announcement line comes before the structure line, as the
            // check below requires of the expected file.
            options.prepend(QStringLiteral("list"));
            QCOMPARE(plain.first(), QByteArray("listing elements enabled"));
        }
        const ToolRun run = runOnSample(sample, options);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        QList<QByteArray> lines = run.standardError.split('\n');
        // The five extra lines are "structure report enabled" and the four report lines.
        QCOMPARE(lines.size(), plain.size() + 5);
        // Removing the listing line from both sides leaves the structure line at the front of the
        // run's lines alone.
        if (listed)
            QCOMPARE(lines.takeFirst(), plain.takeFirst());
        QCOMPARE(lines.takeFirst(), QByteArray("structure report enabled"));
        // Standard error ends with the framecount line and no newline, as capGivesTheErrorObject
        // shows. So the last element is that line, and the report is the four lines before it: for
        // 20 lines, indices 15 to 18.
        const QList<QByteArray> report = lines.mid(lines.size() - 5, 4);
        QVERIFY(report.at(0).startsWith("frame types: I "));
        QVERIFY(report.at(1).startsWith("coding: frames "));
        QVERIFY(report.at(2).startsWith("key frames: "));
        QVERIFY(report.at(3).startsWith("gops: "));
        // This erases the four report lines but keeps the framecount line, which must match the
        // plain run's.
        lines.erase(lines.end() - 5, lines.end() - 1);
        QCOMPARE(lines, plain);
        // Without "json", standard output stays empty.
        QVERIFY(run.standardOutput.isEmpty());
    }

    // The picture types of the decoder's view; "not coded" VOPs are frames of the count that
    // the decoder does not show. The types add up to the frames, the coding kinds too, and the
    // JSON's frames are the number on "framecount:".
    void typesAsFfprobeDecodesThem_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<int>("keyFrames");
        QTest::addColumn<int>("frames");
        for (const DecodedCounts &row : decodedCounts())
            QTest::addRow("%s", qPrintable(row.file))
                << row.file << row.types << row.keyFrames << row.frames;
    }
    void typesAsFfprobeDecodesThem()
    {
        QFETCH(QString, sample);
        QFETCH(QList<int>, types);
        QFETCH(int, keyFrames);
        QFETCH(int, frames);
        // The types come with "json" alone; "structure" is not needed for the object.
        const ToolRun run = runOnSample(sample, {QStringLiteral("json"), QStringLiteral("noprogress")});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        const QJsonObject object = parsedObject(run.standardOutput);
        QVERIFY2(!object.isEmpty(), run.standardOutput.constData());
        const QJsonObject typeCounts = object.value(QStringLiteral("types")).toObject();
        // A missing member reads as 0, which matches a zero column for codecs without S-VOPs.
        const QList<int> found = {typeCounts.value(QStringLiteral("I")).toInt(),
                                  typeCounts.value(QStringLiteral("P")).toInt(),
                                  typeCounts.value(QStringLiteral("B")).toInt(),
                                  typeCounts.value(QStringLiteral("S")).toInt()};
        QCOMPARE(found, types);
        QCOMPARE(object.value(QStringLiteral("key_frames")).toObject().value(QStringLiteral("total")).toInt(),
                 keyFrames);
        qint64 allTypes = 0;
        // Every member is summed, including kinds the TSV has no column for and "not coded". For
        // example, I 4, P 2, B 2, S 2 and not coded 2 sum to 12, which leaves 10 shown frames.
        for (const QJsonValue &count : typeCounts)
            allTypes += count.toInt();
        QCOMPARE(allTypes - typeCounts.value(QStringLiteral("not coded")).toInt(), qint64(frames));
        const QJsonObject coding = object.value(QStringLiteral("coding")).toObject();
        // The coding kinds must cover every counted picture, "not coded" included, so they are
        // compared with the full sum.
        QCOMPARE(sumOf(coding, {QStringLiteral("frames"), QStringLiteral("field_pairs"),
                                QStringLiteral("single_fields")}),
                 allTypes);
        // Read as a double and cut to qint64, because toInt would give 0 for a count beyond int's
        // range.
        QCOMPARE(qint64(object.value(QStringLiteral("frames")).toDouble()), finalCount(run));
        // "file" holds the name as given on the command line, not a resolved path.
        QCOMPARE(object.value(QStringLiteral("file")).toString(), sample);
    }

    // The written streams, as laid out by their writer.
    void writtenStreamsAsLaidOut_data()
    {
        // Each row gives the four report lines in order and the number on the final framecount
        // line.
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QList<QByteArray>>("report");
        QTest::addColumn<int>("count");
        QTest::addRow("H.264 field pairs, single fields, mixed slices, SI, SP")
            << writtenStreams.at(0)
            << QList<QByteArray>{"frame types: I 5, P 6, B 3, SI 1, SP 1",
                                 "coding: frames 8, field pairs 2, single fields 6",
                                 "key frames: 3 (IDR 2, recovery point 1)",
                                 "gops: 3, closed 2, open 1, longest 8 frames"}
            << 17;
        // Here the types sum to 12, equal to the frames kind and to the count.
        QTest::addRow("H.265 BLA, CRA with and without RASL, reserved IRAP")
            << writtenStreams.at(1)
            << QList<QByteArray>{"frame types: I 5, P 3, B 4",
                                 "coding: frames 12, field pairs 0, single fields 0",
                                 "key frames: 4 (IDR 1, CRA 2, BLA 1)",
                                 "gops: 5, closed 3, open 2, longest 4 frames"}
            << 12;
        QTest::addRow("MPEG-2 field pictures and GOP headers")
            << writtenStreams.at(2)
            << QList<QByteArray>{"frame types: I 5, P 4, B 4",
                                 "coding: frames 7, field pairs 2, single fields 4, repeat first "
                                 "field 1, progressive frames 2",
                                 "key frames: 5", "gops: 5, closed 2, open 3, longest 5 frames"}
            << 11;
        QTest::addRow("VC-1 frame headers and entry points")
            << writtenStreams.at(3)
            << QList<QByteArray>{"frame types: I 5, P 3, B 3, BI 1, skipped 1",
                                 "coding: frames 10, field pairs 3, single fields 0",
                                 "key frames: 5", "gops: 5, closed 2, open 3, longest 5 frames"}
            << 13;
        QTest::addRow("MPEG-4 Part 2 S-VOPs, not-coded VOPs, GOV headers")
            << writtenStreams.at(4)
            << QList<QByteArray>{"frame types: I 4, P 2, B 2, S 2, not coded 2",
                                 "coding: frames 12, field pairs 0, single fields 0",
                                 "key frames: 4", "gops: 4, closed 1, open 3, longest 7 frames"}
            << 12;
    }
    void writtenStreamsAsLaidOut()
    {
        QFETCH(QString, sample);
        QFETCH(QList<QByteArray>, report);
        QFETCH(int, count);
        // "noprogress" leaves no progress lines, so the report is again the four lines before the
        // last one.
        const ToolRun run = runOnSample(sample, {QStringLiteral("noprogress"), QStringLiteral("structure")});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        const QList<QByteArray> lines = run.errorLines();
        // Five lines at least, so that mid() and last() below are meaningful.
        QVERIFY(lines.size() >= 5);
        QCOMPARE(lines.mid(lines.size() - 5, 4), report);
        QCOMPARE(lines.last(), "framecount: " + QByteArray::number(count));
    }

    // Every expected JSON object, and an error object, as the installed schema describes them.
    void objectsFollowTheSchema()
    {
        // The schema's top level is a oneOf of two variants. Index 0 must describe the counted
        // objects and index 1 the error object; followsSchema does not read oneOf itself.
        const QJsonObject schema =
            QJsonDocument::fromJson(readFile(QStringLiteral(SOURCE_DIR "/docs/json-schema/gopscan-v1.json")))
                .object();
        const QJsonArray variants = schema.value(QStringLiteral("oneOf")).toArray();
        QCOMPARE(variants.size(), 2);
        const QDir expected(expectedFile(QString()));
        const QStringList files = expected.entryList({QStringLiteral("*.json")});
        // The expected folder holds the objects compared byte for byte in everyByteOfBothOutputs.
        QVERIFY(files.size() >= 27);
        for (const QString &file : files) {
            const QJsonObject object = parsedObject(readFile(expected.filePath(file)));
            QVERIFY2(!object.isEmpty(), qPrintable(file));
            QVERIFY2(followsSchema(object, variants.at(0).toObject(), schema), qPrintable(file));
            // Each object must also fail the other variant, so the two never both accept one
            // object.
            QVERIFY(!followsSchema(object, variants.at(1).toObject(), schema));
        }
        // none.vc1 does not exist in the video folder, so the run yields the error object. Its
        // exit code is not checked here.
        const QJsonObject error = parsedObject(
            runOnSample(QStringLiteral("none.vc1"), {QStringLiteral("json")}).standardOutput);
        QVERIFY(followsSchema(error, variants.at(1).toObject(), schema));
        QVERIFY(!followsSchema(error, variants.at(0).toObject(), schema));
        // A container's object with its key-frame list, from an all-intra stream muxed into TS.
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            QSKIP("ffmpeg muxes the container sample");
        QTemporaryDir folder;
        const QString ts = folder.filePath(QStringLiteral("intra.ts"));
        // The raw HEVC is copied into MPEG-TS at 25 frames per second. setts gives packet N a PTS
        // and DTS of (N+1)*3600 in a 90 kHz time base, because 90000 / 25 = 3600 ticks per frame:
        // 3600 for N=0, 7200 for N=1.
        const ToolRun mux = runTool(
            QStringLiteral("ffmpeg"),
            {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
             QStringLiteral("-framerate"), QStringLiteral("25"), QStringLiteral("-i"),
             QStringLiteral(SAMPLES_DIR "/video/hevc-intra.265"), QStringLiteral("-c"), QStringLiteral("copy"),
             QStringLiteral("-bsf:v"), QStringLiteral("setts=time_base=1/90000:pts=(N+1)*3600:dts=(N+1)*3600"),
             QStringLiteral("-f"), QStringLiteral("mpegts"), ts},
            folder.path());
        QCOMPARE(mux.exitCode, 0);
        // "keyframes" adds key_frame_list to the object, and the whole object must still fit
        // variant 0.
        const ToolRun container = runTool(QStringLiteral(GOPSCAN_BIN),
                                          {ts, QStringLiteral("keyframes"), QStringLiteral("json")},
                                          folder.path());
        QCOMPARE(container.exitCode, 0);
        const QJsonObject containerObject = parsedObject(container.standardOutput);
        QCOMPARE(containerObject.value(QStringLiteral("key_frame_list")).toArray().size(), 12);
        QVERIFY2(followsSchema(containerObject, variants.at(0).toObject(), schema),
                 container.standardOutput.constData());
    }

    // Option words: each line as often as given, one report and one object; "list" as before.
    void optionWords_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QList<QByteArray>>("leadingLines");
        QTest::addColumn<int>("reports");
        QTest::addColumn<bool>("json");
        // Each repeated word prints its announcement line each time but still gives one report.
        QTest::addRow("structure twice")
            << QStringList{QStringLiteral("structure"), QStringLiteral("structure")}
            << QList<QByteArray>{"structure report enabled", "structure report enabled"} << 1
            << false;
        QTest::addRow("json twice") << QStringList{QStringLiteral("json"), QStringLiteral("json")}
                                    << QList<QByteArray>{} << 0 << true;
        QTest::addRow("list structure")
            << QStringList{QStringLiteral("list"), QStringLiteral("structure")}
            << QList<QByteArray>{"listing elements enabled", "structure report enabled"} << 1
            << false;
        QTest::addRow("json list") << QStringList{QStringLiteral("json"), QStringLiteral("list")}
                                   << QList<QByteArray>{"listing elements enabled"} << 0 << true;
        // Words are matched case-sensitively: "Structure" gives no announcement, no report and no
        // object, yet the count still exits 0.
        QTest::addRow("Structure") << QStringList{QStringLiteral("Structure")}
                                   << QList<QByteArray>{} << 0 << false;
    }
    void optionWords()
    {
        QFETCH(QStringList, options);
        QFETCH(QList<QByteArray>, leadingLines);
        QFETCH(int, reports);
        QFETCH(bool, json);
        const ToolRun run = runOnSample(QStringLiteral("h264-ipb.264"), options);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        const QList<QByteArray> lines = run.errorLines();
        // The announcement lines come first, then the analysing line right after them.
        QCOMPARE(lines.mid(0, leadingLines.size()), leadingLines);
        QCOMPARE(lines.at(leadingLines.size()), QByteArray("analysing h.264 frame count of: h264-ipb.264"));
        // The report lines are counted by the prefix of their first line.
        QCOMPARE(int(std::count_if(lines.begin(), lines.end(),
                                   [](const QByteArray &line) { return line.startsWith("frame types: "); })),
                 reports);
        QCOMPARE(lines.last(), QByteArray("framecount: 96"));
        // Exactly one newline on standard output when "json" is given, and none otherwise.
        QCOMPARE(run.standardOutput.count('\n'), json ? 1 : 0);
        if (json)
            QCOMPARE(parsedObject(run.standardOutput).value(QStringLiteral("frames")).toInt(), 96);
    }

    // A failed count: no report, and the error object with the failure line.
    void failuresGiveTheErrorObject_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QByteArray>("failureLine");
        // Each input is resolved in the temporary folder, where only the directory made below
        // exists.
        QTest::addRow("unsupported") << QStringLiteral("sample.mp4")
                                     << QByteArray("Unsupported input: sample.mp4");
        // The quotes and space must come back unchanged in the parsed "file" and "error" strings.
        QTest::addRow("missing H.264") << QStringLiteral("missing \"x\".264")
                                       << QByteArray("Couldn't open missing \"x\".264 for frame parsing.");
        QTest::addRow("missing VC-1") << QStringLiteral("gone.vc1")
                                      << QByteArray("Couldn't open for frame parsing: gone.vc1");
        QTest::addRow("folder") << QStringLiteral("folder.m2v")
                                << QByteArray("Couldn't open folder.m2v for frame parsing.");
    }
    void failuresGiveTheErrorObject()
    {
        QFETCH(QString, input);
        QFETCH(QByteArray, failureLine);
        QTemporaryDir folder;
        // Every row makes this directory; only the "folder" row names it, and opening a directory
        // must fail like a missing file.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder.m2v")));
        const ToolRun run = runTool(QStringLiteral(GOPSCAN_BIN),
                                    {input, QStringLiteral("structure"), QStringLiteral("json")},
                                    folder.path());
        QVERIFY(run.finished);
        // A failed count exits 1, and its failure line sits just before "framecount: 0".
        QCOMPARE(run.exitCode, 1);
        QList<QByteArray> lines = run.errorLines();
        QCOMPARE(lines.first(), QByteArray("structure report enabled"));
        QCOMPARE(lines.at(lines.size() - 2), failureLine);
        QCOMPARE(lines.last(), QByteArray("framecount: 0"));
        const QJsonObject object = parsedObject(run.standardOutput);
        // QJsonObject::keys() is sorted, so this pins the object to exactly these three members.
        QCOMPARE(object.keys(), QStringList({QStringLiteral("error"), QStringLiteral("file"),
                                             QStringLiteral("version")}));
        QCOMPARE(object.value(QStringLiteral("version")).toInt(), 1);
        QCOMPARE(object.value(QStringLiteral("file")).toString(), input);
        QCOMPARE(object.value(QStringLiteral("error")).toString().toUtf8(), failureLine);
    }

    // The cap: the failure line comes from the scan, the object repeats it.
    void capGivesTheErrorObject()
    {
        QTemporaryDir folder;
        QFile zeros(folder.filePath(QStringLiteral("zeros.m2v")));
        QVERIFY(zeros.open(QIODevice::WriteOnly));
        // 20971520 is 20 × 1048576, and one byte more puts the file past it. Extending the new,
        // empty file fills it with zero bytes, so no frame is ever found.
        QVERIFY(zeros.resize(20971520 + 1));
        zeros.close();
        const ToolRun run = runTool(QStringLiteral(GOPSCAN_BIN),
                                    {QStringLiteral("zeros.m2v"), QStringLiteral("json"),
                                     QStringLiteral("noprogress")},
                                    folder.path());
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 1);
        // Standard error is compared whole and ends without a newline.
        QCOMPARE(run.standardError,
                 QByteArray("disabling progress indication\nanalysing mpeg-2 frame count of: "
                            "zeros.m2v\nRead 20MB and found no frame!\nframecount: 0"));
        // The object's exact spacing, with a space after each colon and comma, is part of the
        // expected bytes.
        QCOMPARE(run.standardOutput,
                 QByteArray("{\"version\": 1, \"file\": \"zeros.m2v\", \"error\": \"Read 20MB and "
                            "found no frame!\"}\n"));
    }

    // A wrong number of words: no object.
    void wrongArgumentsGiveNoObject()
    {
        // Three option words is a wrong count: exit 255 and only the framecount line, with a
        // trailing newline here, while standard output stays empty.
        const ToolRun run = runOnSample(QStringLiteral("h264-ipb.264"),
                                        {QStringLiteral("json"), QStringLiteral("structure"),
                                         QStringLiteral("list")});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 255);
        QCOMPARE(run.standardError, QByteArray("framecount: 0\n"));
        QVERIFY(run.standardOutput.isEmpty());
    }

    // Standard output that takes nothing: one line just before "framecount:", exit 1.
    void failedStandardOutput()
    {
        const QString full = QStringLiteral("/dev/full");
        if (!QFile::exists(full))
            QSKIP("no /dev/full here");
        QProcess process;
        process.setWorkingDirectory(videoFolder());
        // Writes to /dev/full fail, so the count completes and gives 60, but writing the object
        // fails.
        process.setStandardOutputFile(full);
        process.start(QStringLiteral(GOPSCAN_BIN),
                      {QStringLiteral("mpeg4-nob.m4v"), QStringLiteral("json"),
                       QStringLiteral("noprogress")});
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 1);
        // The write failure line comes just before the framecount line and the exit is 1.
        QCOMPARE(process.readAllStandardError(),
                 QByteArray("disabling progress indication\nanalysing mpeg-4 part 2 frame count of: "
                            "mpeg4-nob.m4v\nCouldn't write to standard output.\nframecount: 60"));
    }

    // A reader that has closed standard output before the object comes (the shell's `true`
    // has ended by the time Gopscan starts): the same line, not a process ended by the
    // broken pipe (its status would be 141).
    void closedStandardOutput()
    {
        QProcess process;
        process.setWorkingDirectory(videoFolder());
        // In the sh script, $0 is the Gopscan binary and "$@" its words. The sleep lets `true`
        // exit first, so the pipe has no reader. The echo appends " status $?" to standard error,
        // which joins the framecount line since that line ends without a newline. Status 141 would
        // be 128 + SIGPIPE.
        process.start(QStringLiteral("sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("{ sleep 0.5; \"$0\" \"$@\"; echo \" status $?\" >&2; } | true"),
                       QStringLiteral(GOPSCAN_BIN), QStringLiteral("mpeg4-nob.m4v"), QStringLiteral("json"),
                       QStringLiteral("noprogress")});
        QVERIFY(process.waitForFinished());
        // Only standard output is piped, so Gopscan's standard error and the echo both reach this
        // process.
        QCOMPARE(process.readAllStandardError(),
                 QByteArray("disabling progress indication\nanalysing mpeg-4 part 2 frame count of: "
                            "mpeg4-nob.m4v\nCouldn't write to standard output.\nframecount: 60 status 1\n"));
    }
};

// Runs the slots with a QCoreApplication and no GUI. The .moc include is needed because Q_OBJECT
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(GopscanStructureTest)
#include "tst_gopscan_structure.moc"
