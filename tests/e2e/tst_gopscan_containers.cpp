// Gopscan on the video inside MPEG-TS, M2TS and MPEG-PS files that ffmpeg muxed from the sample
// streams: every line equals that of the stream ffmpeg's own demuxer extracts from the same file
// (and of the bundled sample, but for the access unit delimiters the muxer adds), the container
// line names what ffprobe finds, and damaged, foreign and scrambled files give their lines.
#include "runtool.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

ToolRun gopscan(const QString &path, const QStringList &options = {})
{
    return runTool(QStringLiteral(GOPSCAN_BIN), QStringList(path) + options);
}

ToolRun ffmpeg(const QStringList &arguments)
{
    return runTool(QStringLiteral("ffmpeg"),
                   QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"),
                               QStringLiteral("error"), QStringLiteral("-y")}
                       + arguments);
}

// ffprobe's one entry of the video stream, e.g. "codec_name" or "id".
QByteArray probedEntry(const QString &path, const QString &entry)
{
    const ToolRun run = runTool(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
         QStringLiteral("v:0"), QStringLiteral("-show_entries"), QStringLiteral("stream=") + entry,
         QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    // A transport stream's program repeats its streams' entries: the first line is the stream's.
    return run.standardOutput.trimmed().split('\n').first().split(',').first();
}

struct Codec
{
    const char *probed;  // ffprobe's codec_name
    const char *raw;     // ffmpeg's raw stream format
    const char *ending;  // of the raw stream's file
    const char *named;   // in Gopscan's container line
};

const Codec codecs[] = {
    {"h264", "h264", ".264", "H.264"},
    {"hevc", "hevc", ".265", "H.265"},
    {"mpeg2video", "mpeg2video", ".m2v", "MPEG-2"},
    {"mpeg4", "m4v", ".m4v", "MPEG-4 Part 2"},
    {"vc1", "vc1", ".vc1", "VC-1"},
};

const Codec *codecOf(const QByteArray &probed)
{
    for (const Codec &codec : codecs) {
        if (probed == codec.probed)
            return &codec;
    }
    return nullptr;
}

// The lines after the option lines and the announcement (and the container line, if any).
QList<QByteArray> countLines(const ToolRun &run, int leading)
{
    return run.errorLines().mid(leading);
}

// The NAL statistics' access unit delimiter line ("0x09 N times."), which a TS muxer adds.
QList<QByteArray> withoutDelimiters(QList<QByteArray> lines)
{
    const QRegularExpression delimiter(QStringLiteral("^0x09 \\d+ times\\.$"));
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const QByteArray &line) {
                                   return delimiter.match(QString::fromLatin1(line)).hasMatch();
                               }),
                lines.end());
    return lines;
}

// The 188-byte packets of a transport stream, each followed by 16 bytes, as in 204-byte streams.
QByteArray withParity(const QByteArray &stream)
{
    QByteArray wide;
    for (int at = 0; at + 188 <= stream.size(); at += 188)
        wide += stream.mid(at, 188) + QByteArray(16, '\x5A');
    return wide;
}

// The packets of PID `pid` in a 188-byte stream, by their offsets.
QList<int> packetsOf(const QByteArray &stream, int pid)
{
    QList<int> offsets;
    for (int at = 0; at + 188 <= stream.size(); at += 188) {
        if (((uchar(stream.at(at + 1)) & 0x1F) << 8 | uchar(stream.at(at + 2))) == pid)
            offsets << at;
    }
    return offsets;
}

} // namespace

class GopscanContainersTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void countsEqualTheStreamFfmpegExtracts_data();
    void countsEqualTheStreamFfmpegExtracts();
    void countsEqualTheBundledSample_data();
    void countsEqualTheBundledSample();
    void packetSizeComesFromTheStride_data();
    void packetSizeComesFromTheStride();
    void keyFramesAreFfprobesKeyPackets_data();
    void keyFramesAreFfprobesKeyPackets();
    void keyFramesInJson();
    void rawStreamsGiveNoTimes();
    void damageIsCountedAndReported();
    void pipeCountsAsTheFile_data();
    void pipeCountsAsTheFile();
    void refusals_data();
    void refusals();

private:
    QTemporaryDir m_folder;
    QString m_muxed; // the containers of make-containers.sh
};

void GopscanContainersTest::initTestCase()
{
    for (const char *tool : {"ffmpeg", "ffprobe", "python3"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP("ffmpeg, ffprobe and python3 make and read the containers");
    }
    QVERIFY(m_folder.isValid());
    m_muxed = m_folder.filePath(QStringLiteral("muxed"));
    const ToolRun run = runTool(QStringLiteral(SAMPLES_DIR "/make-containers.sh"), {m_muxed},
                                QString(), 600000);
    QVERIFY2(run.finished && run.exitCode == 0, run.standardError.constData());
    // ffmpeg muxes every sample into TS and M2TS, and all but VC-1 and one synthetic H.265
    // stream whose picture size it cannot read into both program streams.
    const QStringList made = QDir(m_muxed).entryList(QDir::Files);
    const QStringList samples = QDir(QStringLiteral(SAMPLES_DIR "/video"))
                                    .entryList({QStringLiteral("*.264"), QStringLiteral("*.265"),
                                                QStringLiteral("*.m2v"), QStringLiteral("*.m4v"),
                                                QStringLiteral("*.vc1")});
    QCOMPARE(made.size(), 4 * samples.size() - 2 * 2 - 2);
    QCOMPARE(run.standardError,
             QByteArray("ffmpeg does not mux hevc-irap-synthetic.265 into hevc-irap-synthetic.vob\n"
                        "ffmpeg does not mux hevc-irap-synthetic.265 into hevc-irap-synthetic.mpg\n"));
}

void GopscanContainersTest::countsEqualTheStreamFfmpegExtracts_data()
{
    QTest::addColumn<QString>("container");
    for (const QString &name : QDir(m_muxed).entryList(QDir::Files)) {
        // ffmpeg writes MPEG-4 Part 2 into M2TS as private data (stream type 0x06): no video
        // stream there (see refusals); and it cannot write back the synthetic H.265 stream.
        if ((name.startsWith(QLatin1String("mpeg4-")) && name.endsWith(QLatin1String(".m2ts")))
            || name.startsWith(QLatin1String("hevc-irap-synthetic")))
            continue;
        QTest::newRow(name.toUtf8().constData()) << QDir(m_muxed).filePath(name);
    }
}

void GopscanContainersTest::countsEqualTheStreamFfmpegExtracts()
{
    QFETCH(QString, container);
    const Codec *codec = codecOf(probedEntry(container, QStringLiteral("codec_name")));
    QVERIFY(codec);
    const QString extracted = m_folder.filePath(QStringLiteral("extracted")) + QLatin1String(codec->ending);
    const ToolRun extraction = ffmpeg({QStringLiteral("-i"), container, QStringLiteral("-map"),
                                       QStringLiteral("0:v"), QStringLiteral("-c"),
                                       QStringLiteral("copy"), QStringLiteral("-f"),
                                       QLatin1String(codec->raw), extracted});
    QVERIFY2(extraction.exitCode == 0, extraction.standardError.constData());
    for (const QStringList &options :
         {QStringList{QStringLiteral("noprogress"), QStringLiteral("structure")},
          QStringList{QStringLiteral("noprogress"), QStringLiteral("list")}}) {
        const ToolRun raw = gopscan(extracted, options);
        const ToolRun run = gopscan(container, options);
        QCOMPARE(run.exitCode, raw.exitCode);
        QCOMPARE(run.standardOutput, raw.standardOutput);
        const QList<QByteArray> lines = run.errorLines();
        QVERIFY(lines.size() > 4);
        QCOMPARE(lines.mid(0, 2), raw.errorLines().mid(0, 2));
        QCOMPARE(lines.at(2), QByteArray(raw.errorLines().at(2)).replace(extracted.toUtf8(), container.toUtf8()));
        // The container line: ffprobe's PID (a program stream's id plus 0x100), its codec.
        const int id = probedEntry(container, QStringLiteral("id")).toInt(nullptr, 16);
        const bool program = container.endsWith(QLatin1String(".vob"))
                             || container.endsWith(QLatin1String(".mpg"));
        const QByteArray expected = (program ? QByteArray("MPEG-PS")
                                     : container.endsWith(QLatin1String(".m2ts")) ? QByteArray("M2TS")
                                                                                  : QByteArray("MPEG-TS"))
                                    + " video stream 0x"
                                    + QByteArray::number(program ? id & 0xFF : id, 16)
                                          .toUpper()
                                          .rightJustified(program ? 2 : 4, '0')
                                    + " (" + codec->named + ")";
        QCOMPARE(lines.at(3), expected);
        QCOMPARE(countLines(run, 4), countLines(raw, 3));
    }
    const ToolRun json = gopscan(container, {QStringLiteral("noprogress"), QStringLiteral("json")});
    const ToolRun rawJson = gopscan(extracted, {QStringLiteral("noprogress"), QStringLiteral("json")});
    QCOMPARE(json.exitCode, 0);
    // The raw stream's members, then the container's.
    const QByteArray rawObject = QByteArray(rawJson.standardOutput).replace(extracted.toUtf8(), "X");
    const QByteArray object = QByteArray(json.standardOutput).replace(container.toUtf8(), "X");
    QVERIFY(rawObject.endsWith("}\n"));
    QVERIFY2(object.startsWith(rawObject.left(rawObject.size() - 2)), object.constData());
    const int id = probedEntry(container, QStringLiteral("id")).toInt(nullptr, 16);
    QByteArray described;
    if (container.endsWith(QLatin1String(".vob")) || container.endsWith(QLatin1String(".mpg"))) {
        described = "{\"format\": \"mpeg-ps\", \"stream_id\": " + QByteArray::number(id & 0xFF) + "}";
    } else {
        // The stream types ffmpeg's muxer writes.
        const QHash<QByteArray, int> types{{"h264", 0x1B}, {"hevc", 0x24}, {"mpeg2video", 0x02},
                                           {"mpeg4", 0x10}, {"vc1", 0xEA}};
        const bool m2ts = container.endsWith(QLatin1String(".m2ts"));
        described = QByteArray("{\"format\": \"") + (m2ts ? "m2ts" : "mpeg-ts") + "\", \"packet_size\": "
                    + (m2ts ? "192" : "188") + ", \"pid\": " + QByteArray::number(id)
                    + ", \"stream_type\": " + QByteArray::number(types.value(codec->probed)) + "}";
    }
    const QRegularExpression members(
        QStringLiteral("^, \"container\": ") + QRegularExpression::escape(QString::fromLatin1(described))
        + QStringLiteral(", \"duration\": \\d+\\.\\d{6}, \"transport_errors\": "
                         "\\{\"packets\": 0, \"continuity_gaps\": 0\\}\\}\n$"));
    const QString rest = QString::fromLatin1(object.mid(rawObject.size() - 2));
    QVERIFY2(members.match(rest).hasMatch(), qPrintable(rest));
}

void GopscanContainersTest::countsEqualTheBundledSample_data()
{
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("sample");
    const QDir video(QStringLiteral(SAMPLES_DIR "/video"));
    for (const QString &name : QDir(m_muxed).entryList(QDir::Files)) {
        // The synthetic streams are not what ffmpeg writes back: it drops or changes units of
        // those that no decoder takes.
        if (name.contains(QLatin1String("synthetic"))
            || (name.startsWith(QLatin1String("mpeg4-")) && name.endsWith(QLatin1String(".m2ts"))))
            continue;
        const QString base = name.section(QLatin1Char('.'), 0, 0);
        const QStringList raw = video.entryList({base + QLatin1String(".*")}, QDir::Files);
        QCOMPARE(raw.size(), 1);
        QTest::newRow(name.toUtf8().constData())
            << QDir(m_muxed).filePath(name) << video.filePath(raw.first());
    }
}

void GopscanContainersTest::countsEqualTheBundledSample()
{
    QFETCH(QString, container);
    QFETCH(QString, sample);
    const QStringList options{QStringLiteral("noprogress"), QStringLiteral("structure")};
    const ToolRun raw = gopscan(sample, options);
    const ToolRun run = gopscan(container, options);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(withoutDelimiters(countLines(run, 4)), withoutDelimiters(countLines(raw, 3)));
}

void GopscanContainersTest::packetSizeComesFromTheStride_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("containerLine");
    // An ending names no packet size: a 192-byte stream named .ts is read as M2TS, and 204-byte
    // packets are found by their stride too.
    QTest::newRow("192 named .ts") << "m2ts-named.ts" << 192
                                   << QByteArray("M2TS video stream 0x1011 (MPEG-2)");
    QTest::newRow("204 named .mts") << "wide.MTS" << 204
                                    << QByteArray("MPEG-TS video stream 0x0100 (MPEG-2)");
    QTest::newRow("188 after junk") << "junk.Ts" << 188
                                    << QByteArray("MPEG-TS video stream 0x0100 (MPEG-2)");
}

void GopscanContainersTest::packetSizeComesFromTheStride()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(QByteArray, containerLine);
    const QString ts = QDir(m_muxed).filePath(QStringLiteral("mpeg2-pulldown.ts"));
    QByteArray bytes;
    if (size == 192)
        bytes = readFile(QDir(m_muxed).filePath(QStringLiteral("mpeg2-pulldown.m2ts")));
    else if (size == 204)
        bytes = withParity(readFile(ts));
    else // bytes with sync bytes but no stride of theirs before the first packet
        bytes = QByteArray(1000, '\x47') + QByteArray(77, '\x01') + readFile(ts);
    const QString path = m_folder.filePath(name);
    QVERIFY(writeFile(path, bytes));
    const QStringList options{QStringLiteral("noprogress"), QStringLiteral("structure")};
    const ToolRun reference = gopscan(ts, options);
    const ToolRun run = gopscan(path, options);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.errorLines().at(3), containerLine);
    QCOMPARE(countLines(run, 4), countLines(reference, 4));
}

void GopscanContainersTest::keyFramesAreFfprobesKeyPackets_data()
{
    QTest::addColumn<QString>("container");
    for (const QString &name : QDir(m_muxed).entryList(QDir::Files)) {
        // ffprobe's parser flags every H.264 recovery point SEI as a key packet, where the
        // structure takes one for a key frame only on an I picture; and it splits Xvid's packed
        // frames, flagging the part split off a key frame as a key packet of its own.
        if ((name.startsWith(QLatin1String("mpeg4-")) && name.endsWith(QLatin1String(".m2ts")))
            || name.contains(QLatin1String("synthetic"))
            || name.startsWith(QLatin1String("h264-intra-refresh"))
            || name.startsWith(QLatin1String("mpeg4-xvid-gmc")))
            continue;
        QTest::newRow(name.toUtf8().constData()) << QDir(m_muxed).filePath(name);
    }
    // A recording that starts in the middle of a GOP: the video packets before the 6th PES
    // taken out (the tables stay).
    QByteArray bytes = readFile(QDir(m_muxed).filePath(QStringLiteral("mpeg2-pulldown.ts")));
    int starts = 0;
    QByteArray cut;
    for (int at = 0; at + 188 <= bytes.size(); at += 188) {
        const bool video = ((uchar(bytes.at(at + 1)) & 0x1F) << 8 | uchar(bytes.at(at + 2))) == 0x100;
        starts += video && (bytes.at(at + 1) & 0x40);
        if (!video || starts >= 6)
            cut += bytes.mid(at, 188);
    }
    const QString midGop = m_folder.filePath(QStringLiteral("mid-gop.ts"));
    QVERIFY(writeFile(midGop, cut));
    QTest::newRow("starting mid-GOP") << midGop;
}

void GopscanContainersTest::keyFramesAreFfprobesKeyPackets()
{
    QFETCH(QString, container);
    // ffprobe's packets in decoding order: time stamp in microseconds, position, key flag.
    const ToolRun probe = runTool(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
         QStringLiteral("v:0"), QStringLiteral("-show_packets"), QStringLiteral("-show_entries"),
         QStringLiteral("packet=pts_time,pos,flags"), QStringLiteral("-of"),
         QStringLiteral("csv=p=0"), container});
    QCOMPARE(probe.exitCode, 0);
    struct Probed
    {
        qint64 micros;
        qint64 pos;
        bool key;
    };
    QList<Probed> packets;
    bool unstamped = false;
    for (const QByteArray &line : probe.standardOutput.split('\n')) {
        const QList<QByteArray> cells = line.trimmed().split(',');
        if (cells.size() < 3)
            continue;
        unstamped |= cells.at(0) == "N/A";
        packets << Probed{qRound64(cells.at(0).toDouble() * 1e6), cells.at(1).toLongLong(),
                          cells.at(2).startsWith('K')};
    }
    const ToolRun run = gopscan(container, {QStringLiteral("noprogress"), QStringLiteral("keyframes")});
    const bool program = container.endsWith(QLatin1String(".vob")) || container.endsWith(QLatin1String(".mpg"));
    if (program && run.exitCode == 1) {
        // ffmpeg's program stream muxer stamps only the first frame that begins in a PES packet
        // (ffprobe then makes up the times of the others, or gives none): the frames of such a
        // file have no times of their own. The line names ffprobe's number of frames.
        QVERIFY(run.standardOutput.isEmpty());
        const QByteArray line = run.errorLines().at(run.errorLines().size() - 2);
        const QByteArray expected = "Key-frame times need a time stamp on every frame: " + container.toUtf8() + " has ";
        QVERIFY2(line.startsWith(expected), line.constData());
        const QList<QByteArray> words = line.mid(expected.size()).split(' ');
        QCOMPARE(words.size(), 4);
        QCOMPARE(words.at(2).toInt(), packets.size());
        QVERIFY(words.at(0).toInt() < packets.size());
        return;
    }
    QVERIFY(!unstamped);
    QVERIFY(!packets.isEmpty());
    // The first frame shown: the smallest time stamp of the first GOP, up to the first key packet
    // where the stream starts without one, else up to the second.
    qint64 firstShown = packets.first().micros;
    const int gopEndsAtKey = packets.first().key ? 2 : 1;
    int keys = 0;
    for (const Probed &packet : packets) {
        keys += packet.key;
        if (keys >= gopEndsAtKey)
            break;
        firstShown = std::min(firstShown, packet.micros);
    }
    QList<qint64> shown;
    for (const Probed &packet : packets)
        shown << packet.micros;
    std::sort(shown.begin(), shown.end());
    struct Expected
    {
        qint64 micros;
        qint64 frame;
        qint64 pos;
    };
    QList<Expected> expected;
    for (const Probed &packet : packets) {
        if (packet.key)
            expected << Expected{packet.micros - firstShown,
                                 std::lower_bound(shown.begin(), shown.end(), packet.micros) - shown.begin(),
                                 packet.pos};
    }
    std::sort(expected.begin(), expected.end(),
              [](const Expected &a, const Expected &b) { return a.frame < b.frame; });
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.standardOutput.endsWith('\n'));
    const QList<QByteArray> lines = run.standardOutput.trimmed().split('\n');
    QCOMPARE(lines.size(), expected.size());
    const QRegularExpression form(QStringLiteral("^-?\\d+\\.\\d{6} \\d+ \\d+ (IDR|I|CRA|BLA|recovery)$"));
    for (int i = 0; i < lines.size(); ++i) {
        QVERIFY2(form.match(QString::fromLatin1(lines.at(i))).hasMatch(), lines.at(i).constData());
        const QList<QByteArray> cells = lines.at(i).split(' ');
        const qint64 micros = qRound64(cells.at(0).toDouble() * 1e6);
        // ffprobe rounds each time to the microsecond before the difference is taken.
        QVERIFY2(qAbs(micros - expected.at(i).micros) <= 1, lines.at(i).constData());
        QCOMPARE(cells.at(1).toLongLong(), expected.at(i).frame);
        // The TS packet or PES packet ffprobe names.
        QCOMPARE(cells.at(2).toLongLong(), expected.at(i).pos);
    }
}

void GopscanContainersTest::keyFramesInJson()
{
    const QString container = QDir(m_muxed).filePath(QStringLiteral("hevc-open-gop.ts"));
    const ToolRun lines = gopscan(container, {QStringLiteral("noprogress"), QStringLiteral("keyframes")});
    // Two option words at most: the progress lines go to standard error, the object alone to
    // standard output.
    const ToolRun json = gopscan(container, {QStringLiteral("keyframes"), QStringLiteral("json")});
    QCOMPARE(json.exitCode, 0);
    // The JSON object holds the list instead of the lines; both say the same.
    QByteArray list;
    for (const QByteArray &line : lines.standardOutput.trimmed().split('\n')) {
        const QList<QByteArray> cells = line.split(' ');
        list += QByteArray(list.isEmpty() ? "" : ", ") + "{\"time\": " + cells.at(0) + ", \"frame\": "
                + cells.at(1) + ", \"offset\": " + cells.at(2) + ", \"kind\": \"" + cells.at(3) + "\"}";
    }
    QVERIFY(json.standardOutput.endsWith(", \"container\": {\"format\": \"mpeg-ts\", \"packet_size\": 188, "
                                         "\"pid\": 256, \"stream_type\": 36}, \"duration\": 2.400000, "
                                         "\"transport_errors\": {\"packets\": 0, \"continuity_gaps\": 0}, "
                                         "\"key_frame_list\": [" + list + "]}\n"));
}

void GopscanContainersTest::rawStreamsGiveNoTimes()
{
    const ToolRun raw = gopscan(QStringLiteral(SAMPLES_DIR "/video/h264-ipb.264"), {QStringLiteral("noprogress")});
    const ToolRun run = gopscan(QStringLiteral(SAMPLES_DIR "/video/h264-ipb.264"),
                                {QStringLiteral("noprogress"), QStringLiteral("keyframes")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.standardOutput.isEmpty());
    QList<QByteArray> expected = raw.errorLines();
    expected.insert(expected.size() - 1,
                    "Key-frame times need a frame rate: this stream states none; give fps=RATE.");
    QCOMPARE(run.errorLines(), expected);
}

void GopscanContainersTest::damageIsCountedAndReported()
{
    // Two packets of the video marked damaged, and one taken out, in the middle of the stream.
    QByteArray bytes = readFile(QDir(m_muxed).filePath(QStringLiteral("mpeg2-progressive.ts")));
    const QList<int> video = packetsOf(bytes, 0x100);
    QVERIFY(video.size() > 100);
    bytes[video.at(40) + 1] = char(uchar(bytes.at(video.at(40) + 1)) | 0x80);
    bytes[video.at(60) + 1] = char(uchar(bytes.at(video.at(60) + 1)) | 0x80);
    bytes.remove(video.at(80), 188);
    // And the last packet cut short.
    bytes.chop(100);
    const QString path = m_folder.filePath(QStringLiteral("damaged.ts"));
    QVERIFY(writeFile(path, bytes));
    const ToolRun run = gopscan(path, {QStringLiteral("noprogress")});
    QCOMPARE(run.exitCode, 0);
    const QList<QByteArray> lines = run.errorLines();
    QCOMPARE(lines.at(lines.size() - 2), QByteArray("transport errors: 3 packets, continuity gaps: 1"));
    QVERIFY(lines.last().startsWith("framecount: "));
    // Undamaged, the line is not there.
    const ToolRun clean = gopscan(QDir(m_muxed).filePath(QStringLiteral("mpeg2-progressive.ts")),
                                  {QStringLiteral("noprogress")});
    QVERIFY(!clean.standardError.contains("transport errors"));
}

void GopscanContainersTest::pipeCountsAsTheFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("TS") << "hevc-open-gop.ts";
    QTest::newRow("VOB") << "mpeg2-pulldown.vob";
}

void GopscanContainersTest::pipeCountsAsTheFile()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, name);
    const QString file = QDir(m_muxed).filePath(name);
    const QString fifo = m_folder.filePath(QStringLiteral("pipe-") + name);
    QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {fifo}), 0);
    QProcess writer;
    writer.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cat \"$1\" > \"$2\""),
                                        QStringLiteral("sh"), file, fifo});
    QVERIFY(writer.waitForStarted());
    const ToolRun run = gopscan(fifo, {QStringLiteral("noprogress"), QStringLiteral("structure")});
    QVERIFY(writer.waitForFinished());
    const ToolRun reference = gopscan(file, {QStringLiteral("noprogress"), QStringLiteral("structure")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.standardError, QByteArray(reference.standardError).replace(file.toUtf8(), fifo.toUtf8()));
#else
    QSKIP("FIFOs are made the Unix way");
#endif
}

void GopscanContainersTest::refusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("ffmpegArguments"); // empty: the file is made in the test
    QTest::addColumn<QByteArray>("line");
    const QString tone = QStringLiteral("sine=frequency=440:duration=1");
    QTest::newRow("audio only TS")
        << "audio.ts"
        << QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), tone,
                       QStringLiteral("-c:a"), QStringLiteral("mp2"), QStringLiteral("-f"),
                       QStringLiteral("mpegts")}
        << QByteArray("No video stream in %1.");
    QTest::newRow("audio only VOB")
        << "audio.vob"
        << QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), tone,
                       QStringLiteral("-c:a"), QStringLiteral("mp2"), QStringLiteral("-f"),
                       QStringLiteral("vob")}
        << QByteArray("No video stream in %1.");
    QTest::newRow("Dirac in TS")
        << "dirac.ts"
        << QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                       QStringLiteral("testsrc=size=64x64:duration=0.2"), QStringLiteral("-c:v"),
                       QStringLiteral("vc2"), QStringLiteral("-f"), QStringLiteral("mpegts")}
        << QByteArray("Unsupported video stream in %1: stream type 0xD1.");
    QTest::newRow("MPEG-4 as private data in M2TS") << "mpeg4-nob.m2ts" << QStringList()
                                                    << QByteArray("No video stream in %1.");
    QTest::newRow("scrambled") << "scrambled.ts" << QStringList()
                               << QByteArray("Video stream of %1 is scrambled.");
    QTest::newRow("not a container") << "noise.mpg" << QStringList()
                                     << QByteArray("No video stream in %1.");
}

void GopscanContainersTest::refusals()
{
    QFETCH(QString, name);
    QFETCH(QStringList, ffmpegArguments);
    QFETCH(QByteArray, line);
    QString path = m_folder.filePath(name);
    if (!ffmpegArguments.isEmpty()) {
        const ToolRun made = ffmpeg(ffmpegArguments << path);
        QVERIFY2(made.exitCode == 0, made.standardError.constData());
    } else if (name == QLatin1String("scrambled.ts")) {
        QByteArray bytes = readFile(QDir(m_muxed).filePath(QStringLiteral("h264-ipb.ts")));
        for (const int at : packetsOf(bytes, 0x100))
            bytes[at + 3] = char(uchar(bytes.at(at + 3)) | 0x80);
        QVERIFY(writeFile(path, bytes));
    } else if (name == QLatin1String("noise.mpg")) {
        QByteArray noise;
        for (int i = 0; i < 100000; ++i)
            noise += char((i * 7919) >> 3);
        QVERIFY(writeFile(path, noise));
    } else {
        path = QDir(m_muxed).filePath(name);
    }
    const ToolRun run = gopscan(path, {QStringLiteral("noprogress")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.standardError, "disabling progress indication\n" + QString::fromLatin1(line).arg(path).toUtf8()
                                    + "\nframecount: 0");
}

QTEST_GUILESS_MAIN(GopscanContainersTest)
#include "tst_gopscan_containers.moc"
