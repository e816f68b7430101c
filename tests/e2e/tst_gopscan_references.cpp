// Gopscan's expected outputs read another way: each line of the expected structure report,
// plain and listed outputs and JSON object is rebuilt from what FFmpeg's bitstream tracer
// (the trace_headers filter: every H.264, H.265 and MPEG-2 header field) or ffprobe (MPEG-4
// Part 2 packets and decoded frames, beside a plain walk of its few header fields) reads in
// the sample, through plain models of the counting rules. The files no other reader gives are
// listed in docs/testing.md as regression references; the other tests compare all of them
// with Gopscan's output byte for byte.
#include "gopscanexpected.h"
#include "runtool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// One unit as the tracer shows it: a NAL unit (H.264, H.265) or the part of an MPEG-2 stream
// from one start code to the next; each field's first value in it.
struct TracedUnit
{
    QByteArray start; // the field that opened the unit
    QHash<QByteArray, qint64> fields;

    qint64 value(const char *name, qint64 absent = -1) const
    {
        return fields.value(QByteArray(name), absent);
    }
    bool has(const char *name) const { return fields.contains(QByteArray(name)); }
};

// The tracer's units of a sample; empty when ffmpeg fails or traces nothing. A unit opens at
// each field named in `openers`.
QList<TracedUnit> tracedUnits(const QString &sample, const QList<QByteArray> &openers)
{
    const ToolRun run = runTool(QStringLiteral("ffmpeg"),
                                {QStringLiteral("-nostdin"), QStringLiteral("-nostats"),
                                 QStringLiteral("-hide_banner"), QStringLiteral("-i"), sample,
                                 QStringLiteral("-c"), QStringLiteral("copy"),
                                 QStringLiteral("-bsf:v"), QStringLiteral("trace_headers"),
                                 QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")},
                                videoFolder());
    QList<TracedUnit> units;
    if (!run.finished || run.exitCode != 0)
        return units;
    const QRegularExpression field(
        QStringLiteral("^\\[trace_headers @ [^\\]]*\\] \\d+\\s+(\\S+)\\s+[01]+ = (-?\\d+)$"));
    // The parameter sets the demuxer took out as extradata come first, then again in the stream.
    bool extradata = false;
    for (const QByteArray &line : run.errorLines()) {
        if (line.endsWith("] Extradata") || line.contains("] Packet: "))
            extradata = line.endsWith("] Extradata");
        const QRegularExpressionMatch match = field.match(QString::fromLatin1(line));
        if (extradata || !match.hasMatch())
            continue;
        const QByteArray name = match.captured(1).toLatin1();
        if (openers.contains(name))
            units << TracedUnit{name, {}};
        if (!units.isEmpty() && !units.last().fields.contains(name))
            units.last().fields.insert(name, match.captured(2).toLongLong());
    }
    return units;
}

// What ffprobe shows of a stream: each packet's key flag in decode order, each decoded frame's
// picture type; ok false when it fails.
struct Probed
{
    bool ok = false;
    QList<bool> keyPackets;
    QList<QByteArray> frameTypes;
};

Probed probed(const QString &sample)
{
    Probed result;
    const ToolRun packets = runTool(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_packets"),
         QStringLiteral("-show_entries"), QStringLiteral("packet=flags"), QStringLiteral("-of"),
         QStringLiteral("csv=p=0"), sample},
        videoFolder());
    const ToolRun frames = runTool(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_frames"),
         QStringLiteral("-show_entries"), QStringLiteral("frame=pict_type"), QStringLiteral("-of"),
         QStringLiteral("csv=p=0"), sample},
        videoFolder());
    result.ok = packets.finished && packets.exitCode == 0 && frames.finished && frames.exitCode == 0;
    for (const QByteArray &line : packets.standardOutput.split('\n')) {
        if (!line.trimmed().isEmpty())
            result.keyPackets << line.startsWith('K');
    }
    for (const QByteArray &line : frames.standardOutput.split('\n')) {
        if (!line.trimmed().isEmpty())
            result.frameTypes << line.trimmed();
    }
    result.ok &= packets.errorLines().isEmpty() && frames.errorLines().isEmpty();
    return result;
}

// A frame of the structure report: a frame picture, a field pair or a single field.
struct Frame
{
    QByteArray type;
    bool key = false;
    bool closed = false; // a key frame that starts a closed GOP
    bool pair = false;
    bool singleField = false;
    bool repeatFirstField = false;
    bool progressive = false;
};

// What the models make of a sample: every count of Gopscan's lines.
struct Model
{
    QByteArray format;    // the JSON's "format"
    QByteArray analysing; // the name on the "analysing" line
    qint64 readBlock = 0;
    qint64 count = 0;                     // the number on "framecount:"
    QList<QByteArray> listing;            // "list": one line per picture
    QList<QByteArray> summary;            // H.264, H.265: from the first empty line on
    QList<QPair<QByteArray, int>> kinds;  // key frame kinds, in the line's order
    QList<Frame> frames;
    bool mpeg2Coding = false;
    std::optional<int> notCoded;          // MPEG-4 Part 2
    QList<int> gopLengths; // in frames, in stream order
    QList<bool> gopClosed;
};

QByteArray hex(int byte)
{
    return "0x" + QByteArray::number(byte, 16).rightJustified(2, '0');
}

// The tally of header bytes as a summary block: "NAME (0xhh) N times.", ascending.
QList<QByteArray> tallyLines(const QMap<int, int> &tally, const std::function<QByteArray(int)> &name)
{
    QList<QByteArray> lines;
    for (auto entry = tally.begin(); entry != tally.end(); ++entry)
        lines << name(entry.key()) + " (" + hex(entry.key()) + ") " + QByteArray::number(entry.value())
                     + " times.";
    return lines;
}

// GOPs of key frames in stream order: each key frame starts one, frames before the first
// form an open one.
void measureGops(Model &model)
{
    QList<int> lengths;
    QList<bool> closed;
    for (const Frame &frame : model.frames) {
        if (frame.key || lengths.isEmpty()) {
            lengths << 0;
            closed << (frame.key && frame.closed);
        }
        ++lengths.last();
    }
    model.gopLengths = lengths;
    model.gopClosed = closed;
}

// "max gop size:": the largest distance between key pictures, the first measured from the
// start (H.264: from the picture after the last, H.265: the pictures before the first a run).
int h264MaxGop(const QList<int> &idr)
{
    int maxGop = 0;
    int mark = 0;
    for (int picture : idr) {
        maxGop = qMax(maxGop, picture + 1 - mark);
        mark = picture + 1;
    }
    return maxGop;
}

std::optional<Model> h264Model(const QString &sample)
{
    const QList<TracedUnit> units = tracedUnits(sample, {"forbidden_zero_bit"});
    if (units.isEmpty())
        return std::nullopt;
    Model model;
    model.format = "h264";
    model.analysing = "h.264";
    model.readBlock = 2 * 1024 * 1024;
    struct Picture
    {
        int header;
        int sliceType;
        qint64 frameNum;
        int field; // 0 frame, 1 top, 2 bottom
        bool recovery;
    };
    QList<Picture> pictures;
    QMap<int, int> counted;
    QMap<int, int> parameterSets;
    QList<int> idr;
    bool recovery = false;
    for (const TracedUnit &unit : units) {
        const int type = int(unit.value("nal_unit_type"));
        const int header = int(unit.value("nal_ref_idc")) << 5 | type;
        if (unit.has("recovery_frame_cnt"))
            recovery = true;
        // The lead bit: the top bit of the byte after the header byte.
        const bool lead = (header == 0x09 && unit.value("primary_pic_type") >= 4)
                          || (header == 0x67 && unit.value("profile_idc") >= 128)
                          || (header == 0x68 && unit.value("pic_parameter_set_id") == 0);
        if (lead)
            ++parameterSets[header];
        const bool slice = type == 1 || (type == 5 && header != 5);
        if (!slice || unit.value("first_mb_in_slice") != 0)
            continue;
        if (type == 5)
            idr << pictures.size();
        const int field = unit.value("field_pic_flag", 0) ? 1 + int(unit.value("bottom_field_flag")) : 0;
        pictures << Picture{header, int(unit.value("slice_type") % 5), unit.value("frame_num"), field,
                            recovery};
        recovery = false;
        ++counted[header];
    }
    const auto pictureName = [](int header) -> QByteArray {
        if ((header & 0x1f) == 5)
            return "IDR";
        return header == 0x01 ? "B" : header == 0x41 ? "P" : "non-IDRB";
    };
    for (int number = 0; number < pictures.size(); ++number) {
        const int header = pictures.at(number).header;
        model.listing << QByteArray::number(number) + " : "
                             + (header == 0x21 || header == 0x61 ? QByteArray("non-IDR") : pictureName(header))
                             + " (" + hex(header) + ")";
    }
    if (!pictures.isEmpty())
        model.summary << "" << "counted:" << tallyLines(counted, pictureName);
    model.summary << "" << "sps/pps:";
    for (auto entry = parameterSets.begin(); entry != parameterSets.end(); ++entry)
        model.summary << hex(entry.key()) + " " + QByteArray::number(entry.value()) + " times.";
    model.summary << "" << "max gop size: " + QByteArray::number(h264MaxGop(idr)) << "";
    model.count = pictures.size() - 1;

    const char *typeNames[] = {"P", "B", "I", "SP", "SI"};
    int idrFrames = 0;
    int recoveryFrames = 0;
    for (int number = 0; number < pictures.size(); ++number) {
        const Picture &first = pictures.at(number);
        Frame frame;
        frame.type = typeNames[first.sliceType];
        const bool isIdr = (first.header & 0x1f) == 5;
        frame.key = isIdr || (first.sliceType == 2 && first.recovery);
        frame.closed = isIdr;
        if (first.field != 0) {
            const bool pairs = number + 1 < pictures.size() && pictures.at(number + 1).field != 0
                               && pictures.at(number + 1).field != first.field
                               && pictures.at(number + 1).frameNum == first.frameNum
                               && (pictures.at(number + 1).header & 0x1f) != 5;
            frame.pair = pairs;
            frame.singleField = !pairs;
            number += pairs ? 1 : 0;
        }
        idrFrames += frame.key && isIdr;
        recoveryFrames += frame.key && !isIdr;
        model.frames << frame;
    }
    model.kinds = {{"IDR", idrFrames}, {"recovery point", recoveryFrames}};
    measureGops(model);
    return model;
}

QByteArray hevcName(int type)
{
    static const char *const names[] = {"TRAIL_N", "TRAIL_R", "TSA_N", "TSA_R", "STSA_N", "STSA_R",
                                        "RADL_N", "RADL_R", "RASL_N", "RASL_R"};
    static const char *const irap[] = {"BLA_W_LP", "BLA_W_RADL", "BLA_N_LP", "IDR_W_RADL", "IDR_N_LP",
                                       "CRA_NUT"};
    if (type < 10)
        return names[type];
    return type >= 16 && type <= 21 ? QByteArray(irap[type - 16]) : QByteArray("reserved");
}

std::optional<Model> hevcModel(const QString &sample)
{
    const QList<TracedUnit> units = tracedUnits(sample, {"forbidden_zero_bit"});
    if (units.isEmpty())
        return std::nullopt;
    Model model;
    model.format = "h265";
    model.analysing = "h.265";
    model.readBlock = 2 * 1024 * 1024;
    QList<int> types;
    QList<int> sliceTypes;
    QMap<int, int> counted;
    QMap<int, int> parameterSets;
    for (const TracedUnit &unit : units) {
        const int type = int(unit.value("nal_unit_type"));
        const int layer = int(unit.value("nuh_layer_id"));
        const int header = type << 1 | layer >> 5;
        if (type >= 32 && type <= 34)
            ++parameterSets[header];
        if (type < 32 && layer == 0 && unit.value("first_slice_segment_in_pic_flag") == 1) {
            types << type;
            sliceTypes << int(unit.value("slice_type"));
            ++counted[header];
        }
    }
    QList<int> irap;
    for (int number = 0; number < types.size(); ++number) {
        model.listing << QByteArray::number(number) + " : " + hevcName(types.at(number)) + " ("
                             + hex(types.at(number) << 1) + ")";
        if (types.at(number) >= 16 && types.at(number) <= 23)
            irap << number;
    }
    if (!types.isEmpty()) {
        model.summary << "" << "counted:" << tallyLines(counted, [](int header) { return hevcName(header >> 1); });
        model.summary << "" << "parameter sets:"
                      << tallyLines(parameterSets, [](int header) -> QByteArray {
                             return header == 0x40 ? "VPS" : header == 0x42 ? "SPS" : "PPS";
                         });
    }
    int maxGop = irap.isEmpty() ? types.size() : irap.first();
    for (int i = 0; i < irap.size(); ++i)
        maxGop = qMax(maxGop, (i + 1 < irap.size() ? irap.at(i + 1) : int(types.size())) - irap.at(i));
    model.summary << "" << "max gop size: " + QByteArray::number(maxGop) << "";
    model.count = types.size();

    const char *typeNames[] = {"B", "P", "I"};
    int idr = 0, cra = 0, bla = 0;
    for (int number = 0; number < types.size(); ++number) {
        const int type = types.at(number);
        Frame frame;
        frame.type = typeNames[sliceTypes.at(number)];
        frame.key = type >= 16 && type <= 21;
        if (type == 21) {
            // A CRA picture is closed when no RASL picture comes before the next key frame.
            frame.closed = true;
            for (int next = number + 1; next < types.size() && !(types.at(next) >= 16 && types.at(next) <= 21); ++next)
                frame.closed &= types.at(next) != 8 && types.at(next) != 9;
        } else {
            frame.closed = frame.key;
        }
        idr += type == 19 || type == 20;
        cra += type == 21;
        bla += type >= 16 && type <= 18;
        model.frames << frame;
    }
    model.kinds = {{"IDR", idr}, {"CRA", cra}, {"BLA", bla}};
    measureGops(model);
    return model;
}

std::optional<Model> mpeg2Model(const QString &sample)
{
    const QList<TracedUnit> units = tracedUnits(
        sample, {"sequence_header_code", "group_start_code", "picture_start_code", "extension_start_code",
                 "sequence_end_code"});
    if (units.isEmpty())
        return std::nullopt;
    Model model;
    model.format = "mpeg2";
    model.analysing = "mpeg-2";
    model.readBlock = 1024 * 1024;
    model.mpeg2Coding = true;
    struct Picture
    {
        int codingType;
        int structure = 3;
        bool repeatFirstField = false;
        bool progressive = false;
        bool closedGop = false; // of a GOP header right before it
    };
    QList<Picture> pictures;
    std::optional<bool> gopHeader; // closed and not broken, when the last unit was one
    for (const TracedUnit &unit : units) {
        if (unit.start == "group_start_code") {
            gopHeader = unit.value("closed_gop") == 1 && unit.value("broken_link") == 0;
        } else if (unit.start == "picture_start_code") {
            pictures << Picture{int(unit.value("picture_coding_type")), 3, false, false, gopHeader.value_or(false)};
            gopHeader.reset();
        } else if (unit.start == "extension_start_code" && unit.value("extension_start_code_identifier") == 8
                   && !pictures.isEmpty()) {
            pictures.last().structure = int(unit.value("picture_structure"));
            pictures.last().repeatFirstField = unit.value("repeat_first_field") == 1;
            pictures.last().progressive = unit.value("progressive_frame") == 1;
        } else if (unit.start != "extension_start_code") {
            gopHeader.reset();
        }
    }
    int framePictures = 0;
    int fieldPictures = 0;
    const char *typeNames[] = {"?", "I", "P", "B"};
    for (int number = 0; number < pictures.size(); ++number) {
        const Picture &first = pictures.at(number);
        (first.structure == 3 ? framePictures : fieldPictures) += 1;
        Frame frame;
        frame.type = first.codingType >= 1 && first.codingType <= 3 ? typeNames[first.codingType] : "?";
        frame.key = first.codingType == 1;
        frame.closed = first.closedGop;
        frame.repeatFirstField = first.repeatFirstField;
        frame.progressive = first.progressive;
        if (first.structure != 3) {
            const bool pairs = number + 1 < pictures.size() && pictures.at(number + 1).structure != 3
                               && pictures.at(number + 1).structure != first.structure;
            frame.pair = pairs;
            frame.singleField = !pairs;
            if (pairs) {
                ++fieldPictures;
                ++number;
            }
        }
        model.frames << frame;
    }
    model.count = framePictures + fieldPictures / 2;
    measureGops(model);
    return model;
}

// Bits of a byte string from a position, most significant first; zeros past its end.
struct Bits
{
    const QByteArray &bytes;
    qint64 bit;

    quint32 take(int count)
    {
        quint32 value = 0;
        for (int i = 0; i < count; ++i, ++bit) {
            const qint64 byte = bit / 8;
            const int set = byte < bytes.size() ? (quint8(bytes.at(int(byte))) >> (7 - bit % 8)) & 1 : 0;
            value = value << 1 | quint32(set);
        }
        return value;
    }
};

// MPEG-4 Part 2's VOPs in stream order, read by a plain walk of the start codes, the video
// object layer's header up to vop_time_increment_resolution, each VOP's header up to vop_coded
// and each GOV header's closed_gov and broken_link: the frames, with key frames and closed
// GOPs as the report counts them. Empty when a header is not as this walk expects.
QList<Frame> mpeg4Vops(const QByteArray &stream)
{
    QList<Frame> frames;
    int incrementBits = 0;
    int lastCode = -1;
    bool closedGov = false;
    for (int at = stream.indexOf(QByteArray("\0\0\1", 3)); at >= 0 && at + 4 <= stream.size();
         at = stream.indexOf(QByteArray("\0\0\1", 3), at + 3)) {
        const int code = quint8(stream.at(at + 3));
        Bits bits{stream, qint64(at + 4) * 8};
        if (code >= 0x20 && code <= 0x2f) {
            bits.take(1 + 8);
            int verid = 1;
            if (bits.take(1)) {
                verid = int(bits.take(4));
                bits.take(3);
            }
            if (bits.take(4) == 0xf)
                bits.take(16);
            if (bits.take(1)) {
                bits.take(3);
                if (bits.take(1))
                    bits.take(79);
            }
            if (bits.take(2) == 3 && verid != 1)
                bits.take(4);
            bits.take(1);
            const quint32 resolution = bits.take(16);
            incrementBits = 1;
            while ((quint32(1) << incrementBits) < resolution)
                ++incrementBits;
        } else if (code == 0xb3) {
            bits.take(18);
            closedGov = bits.take(1) == 1;
            closedGov &= bits.take(1) == 0;
        } else if (code == 0xb6) {
            if (incrementBits == 0)
                return {};
            const int type = int(bits.take(2));
            while (bits.take(1) == 1) {
            }
            bits.take(1 + incrementBits + 1);
            const bool coded = bits.take(1) == 1;
            Frame frame;
            frame.type = coded ? QByteArray("IPBS").mid(type, 1) : QByteArray("not coded");
            frame.key = coded && type == 0;
            frame.closed = frame.key && lastCode == 0xb3 && closedGov;
            frames << frame;
        }
        lastCode = code;
    }
    return frames;
}

// MPEG-4 Part 2: ffprobe's packets are the VOPs, its frames the coded ones with their types;
// the plain walk of the headers above gives the GOPs, and must agree with both.
std::optional<Model> mpeg4Model(const QString &sample)
{
    const Probed probe = probed(sample);
    if (!probe.ok || probe.keyPackets.isEmpty())
        return std::nullopt;
    Model model;
    model.format = "mpeg4";
    model.analysing = "mpeg-4 part 2";
    model.readBlock = 1024 * 1024;
    model.count = probe.keyPackets.size();
    for (const QByteArray &type : probe.frameTypes) {
        Frame frame;
        frame.type = type;
        frame.key = type == "I";
        model.frames << frame;
    }
    model.notCoded = probe.keyPackets.size() - probe.frameTypes.size();
    const int keys = int(std::count_if(model.frames.begin(), model.frames.end(),
                                       [](const Frame &frame) { return frame.key; }));
    const int gopsByProbe = keys + (probe.keyPackets.first() ? 0 : 1);
    Model walked;
    walked.frames = mpeg4Vops(readFile(videoFolder() + QLatin1Char('/') + sample));
    const auto types = [](const QList<Frame> &frames) {
        QMap<QByteArray, int> count;
        for (const Frame &frame : frames)
            ++count[frame.type];
        count.remove("not coded");
        return count;
    };
    if (walked.frames.size() != probe.keyPackets.size() || types(walked.frames) != types(model.frames))
        return std::nullopt;
    measureGops(walked);
    model.gopLengths = walked.gopLengths;
    model.gopClosed = walked.gopClosed;
    if (walked.gopLengths.size() != gopsByProbe)
        return std::nullopt;
    return model;
}

std::optional<Model> modelOf(const QString &sample)
{
    if (sample.endsWith(QLatin1String(".264")))
        return h264Model(sample);
    if (sample.endsWith(QLatin1String(".265")))
        return hevcModel(sample);
    if (sample.endsWith(QLatin1String(".m2v")))
        return mpeg2Model(sample);
    if (sample.endsWith(QLatin1String(".m4v")))
        return mpeg4Model(sample);
    return std::nullopt;
}

// The progress line of a sample read in one block: its size in read blocks, six digits.
QByteArray progressLine(const QString &sample, const Model &model)
{
    const qint64 size = QFileInfo(videoFolder() + QLatin1Char('/') + sample).size();
    return "Frame count analyse at 1 of " + QByteArray::number(double(size) / model.readBlock, 'g', 6);
}

int countOf(const Model &model, const QByteArray &type)
{
    return int(std::count_if(model.frames.begin(), model.frames.end(),
                             [&](const Frame &frame) { return frame.type == type; }));
}

// The frame types in the report's order, the extra kinds only where not zero.
QList<QPair<QByteArray, int>> typeCounts(const Model &model)
{
    QList<QPair<QByteArray, int>> counts = {
        {"I", countOf(model, "I")}, {"P", countOf(model, "P")}, {"B", countOf(model, "B")}};
    for (const char *extra : {"SI", "SP", "S"}) {
        if (countOf(model, extra) != 0)
            counts << qMakePair(QByteArray(extra), countOf(model, extra));
    }
    if (model.notCoded.value_or(0) != 0)
        counts << qMakePair(QByteArray("not coded"), *model.notCoded);
    return counts;
}

struct Coding
{
    int frames = 0;
    int pairs = 0;
    int singles = 0;
    int repeatFirstField = 0;
    int progressive = 0;
};

Coding codingOf(const Model &model)
{
    Coding coding;
    for (const Frame &frame : model.frames) {
        coding.pairs += frame.pair;
        coding.singles += frame.singleField;
        coding.frames += !frame.pair && !frame.singleField;
        coding.repeatFirstField += frame.repeatFirstField;
        coding.progressive += frame.progressive;
    }
    coding.frames += model.notCoded.value_or(0);
    return coding;
}

int longest(const Model &model)
{
    return model.gopLengths.isEmpty() ? 0 : *std::max_element(model.gopLengths.begin(), model.gopLengths.end());
}

int keyFrames(const Model &model)
{
    return int(std::count_if(model.frames.begin(), model.frames.end(),
                             [](const Frame &frame) { return frame.key; }));
}

// The four report lines.
QList<QByteArray> reportLines(const Model &model)
{
    QByteArray types = "frame types: ";
    for (const auto &count : typeCounts(model))
        types += count.first + " " + QByteArray::number(count.second) + ", ";
    types.chop(2);
    const Coding coding = codingOf(model);
    QByteArray codingLine = "coding: frames " + QByteArray::number(coding.frames) + ", field pairs "
                            + QByteArray::number(coding.pairs) + ", single fields "
                            + QByteArray::number(coding.singles);
    if (model.mpeg2Coding)
        codingLine += ", repeat first field " + QByteArray::number(coding.repeatFirstField)
                      + ", progressive frames " + QByteArray::number(coding.progressive);
    QByteArray keys = "key frames: " + QByteArray::number(keyFrames(model));
    if (!model.kinds.isEmpty()) {
        keys += " (";
        for (const auto &kind : model.kinds)
            keys += kind.first + " " + QByteArray::number(kind.second) + ", ";
        keys.chop(2);
        keys += ")";
    }
    const int closed = int(model.gopClosed.count(true));
    const QByteArray gops = "gops: " + QByteArray::number(model.gopLengths.size()) + ", closed "
                            + QByteArray::number(closed) + ", open "
                            + QByteArray::number(model.gopLengths.size() - closed) + ", longest "
                            + QByteArray::number(longest(model)) + " frames";
    return {types, codingLine, keys, gops};
}

// The expected lines of a plain run (and with "list"), as the models give them.
QList<QByteArray> plainLines(const QString &sample, const Model &model, bool listed)
{
    QList<QByteArray> lines;
    if (listed)
        lines << "listing elements enabled";
    lines << "analysing " + model.analysing + " frame count of: " + sample.toUtf8()
          << progressLine(sample, model);
    if (listed)
        lines << model.listing;
    lines << model.summary << "framecount: " + QByteArray::number(model.count);
    return lines;
}

QJsonObject reportObject(const QString &sample, const Model &model)
{
    QJsonObject types;
    for (const auto &count : typeCounts(model))
        types.insert(QString::fromLatin1(count.first), count.second);
    const Coding coding = codingOf(model);
    QJsonObject codingObject{{QStringLiteral("frames"), coding.frames},
                             {QStringLiteral("field_pairs"), coding.pairs},
                             {QStringLiteral("single_fields"), coding.singles}};
    if (model.mpeg2Coding) {
        codingObject.insert(QStringLiteral("repeat_first_field"), coding.repeatFirstField);
        codingObject.insert(QStringLiteral("progressive_frames"), coding.progressive);
    }
    QJsonObject keys{{QStringLiteral("total"), keyFrames(model)}};
    for (const auto &kind : model.kinds)
        keys.insert(QString::fromLatin1(kind.first).replace(QLatin1Char(' '), QLatin1Char('_')), kind.second);
    const int closed = int(model.gopClosed.count(true));
    const QJsonObject gops{{QStringLiteral("count"), model.gopLengths.size()},
                           {QStringLiteral("closed"), closed},
                           {QStringLiteral("open"), model.gopLengths.size() - closed},
                           {QStringLiteral("longest"), longest(model)}};
    return {{QStringLiteral("version"), 1},
            {QStringLiteral("file"), sample},
            {QStringLiteral("format"), QString::fromLatin1(model.format)},
            {QStringLiteral("frames"), model.count},
            {QStringLiteral("types"), types},
            {QStringLiteral("coding"), codingObject},
            {QStringLiteral("key_frames"), keys},
            {QStringLiteral("gops"), gops}};
}

// The samples with an expected structure report that a reader traces.
QStringList tracedSamples()
{
    QStringList samples;
    const QDir expected(expectedFile(QString()));
    for (const QString &file : expected.entryList({QStringLiteral("*.structure.txt")})) {
        const QString sample = file.chopped(int(qstrlen(".structure.txt")));
        if (sample.endsWith(QLatin1String(".vc1")))
            continue; // no reader of VC-1's headers
        // The written H.264 and H.265 streams have no parameter sets, so the tracer reads no
        // slice of them; ffprobe decodes none of the written MPEG-4 Part 2 VOPs.
        if (sample.contains(QLatin1String("-synthetic.")) && !sample.endsWith(QLatin1String(".m2v")))
            continue;
        samples << sample;
    }
    return samples;
}

} // namespace

class GopscanReferencesTest : public QObject
{
    Q_OBJECT

    // Each sample is read by the other readers once for all three checks.
    QHash<QString, std::optional<Model>> models;

    std::optional<Model> modelFor(const QString &sample)
    {
        if (!models.contains(sample))
            models.insert(sample, modelOf(sample));
        return models.value(sample);
    }

private slots:
    void initTestCase() { QVERIFY(tracedSamples().size() >= 22); }

    void structureReportAsOtherReadersSeeIt_data()
    {
        QTest::addColumn<QString>("sample");
        for (const QString &sample : tracedSamples())
            QTest::addRow("%s", qPrintable(sample)) << sample;
    }
    void structureReportAsOtherReadersSeeIt()
    {
        QFETCH(QString, sample);
        const std::optional<Model> model = modelFor(sample);
        QVERIFY2(model.has_value(), "the other reader reads nothing");
        QList<QByteArray> lines =
            plainLines(sample, *model, false).mid(0, 2 + model->summary.size());
        lines.prepend("structure report enabled");
        lines << reportLines(*model) << "framecount: " + QByteArray::number(model->count);
        const QList<QByteArray> expected =
            readFile(expectedFile(sample + QLatin1String(".structure.txt"))).split('\n');
        QCOMPARE(expected.size(), lines.size());
        for (int line = 0; line < lines.size(); ++line)
            QCOMPARE(expected.at(line), lines.at(line));
    }

    void jsonAsOtherReadersSeeIt_data() { structureReportAsOtherReadersSeeIt_data(); }
    void jsonAsOtherReadersSeeIt()
    {
        QFETCH(QString, sample);
        const std::optional<Model> model = modelFor(sample);
        QVERIFY(model.has_value());
        const QJsonObject expected =
            QJsonDocument::fromJson(readFile(expectedFile(sample + QLatin1String(".json")))).object();
        QCOMPARE(expected, reportObject(sample, *model));
    }

    // The plain and listed outputs kept beside the samples test.
    void plainOutputsAsOtherReadersSeeThem_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<bool>("listed");
        for (const QString &sample : tracedSamples()) {
            if (QFile::exists(expectedFile(sample + QLatin1String(".txt"))))
                QTest::addRow("%s", qPrintable(sample)) << sample << false;
            if (QFile::exists(expectedFile(sample + QLatin1String(".list.txt"))))
                QTest::addRow("%s list", qPrintable(sample)) << sample << true;
        }
    }
    void plainOutputsAsOtherReadersSeeThem()
    {
        QFETCH(QString, sample);
        QFETCH(bool, listed);
        const std::optional<Model> model = modelFor(sample);
        QVERIFY(model.has_value());
        QCOMPARE(readFile(expectedFile(sample + QLatin1String(listed ? ".list.txt" : ".txt"))).split('\n'),
                 plainLines(sample, *model, listed));
    }
};

QTEST_GUILESS_MAIN(GopscanReferencesTest)
#include "tst_gopscan_references.moc"
