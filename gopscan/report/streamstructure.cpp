/*
 * Keeps a running StreamStructure as frames arrive and turns it into report lines and JSON
 * members. addFrame counts each frame and hands key frames to addKeyFrame, which closes the GOP
 * running so far and starts a new one. finish() closes the last GOP on a copy. Both output
 * functions apply the same rules for which types and key kinds appear.
 */
#include "report/streamstructure.h"

namespace {

// The report's names of the frame types, also the JSON's keys.
constexpr std::array<const char *, frameTypeCount> typeNames = {
    "I", "P", "B", "SI", "SP", "BI", "skipped", "S", "not coded"};
// Types from index 3 onward are named only when they occur at least once.
constexpr int alwaysNamedTypes = 3; // I, P and B

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

QByteArray jsonMember(const char *name, qint64 value)
{
    return '"' + QByteArray(name) + "\": " + number(value);
}

QByteArray jsonObject(const char *name, const QByteArrayList &members)
{
    return '"' + QByteArray(name) + "\": {" + members.join(", ") + '}';
}

} // namespace

void StructureTally::addKeyFrame(const FrameFacts &frame)
{
    StreamStructure &s = m_structure;
    if (m_keyLog) {
        // addFrame has already counted this frame in s.types, so the sum minus one is its 0-based
        // decoding number: the third frame gives 3 - 1 = 2.
        qint64 frames = 0;
        for (const qint64 count : s.types)
            frames += count;
        m_keyLog->push_back({frames - 1, frame.key});
    }
    ++s.keyFrames;
    // A bool adds as 0 or 1, so only the matching kind counter grows; Intra counts only in
    // keyFrames.
    s.idr += frame.key == KeyKind::Idr;
    s.recoveryPoints += frame.key == KeyKind::RecoveryPoint;
    s.cra += frame.key == KeyKind::Cra;
    s.bla += frame.key == KeyKind::Bla;
    // m_gopFrames doesn't yet include this key frame, so the ended GOP stops at the frame before
    // it. The frames before the first key frame end here with m_gopClosed still false, so they
    // count as open.
    endGop(s, m_gopFrames, m_gopClosed);
    m_gopFrames = 0;
    // The key frame becomes the new GOP's first frame when addFrame increments m_gopFrames after
    // this returns. Its closedGop sets the GOP's kind unless openCurrentGop clears it later.
    m_gopClosed = frame.closedGop;
}

// Works on a copy, so the tally itself keeps its last GOP unfinished.
StreamStructure StructureTally::finish() const
{
    StreamStructure structure = m_structure;
    endGop(structure, m_gopFrames, m_gopClosed);
    return structure;
}

void StructureTally::endGop(StreamStructure &structure, qint64 frames, bool closed)
{
    // A GOP with no frames is not counted: a stream starting with a key frame gets no empty
    // leading GOP, and an empty stream has 0 GOPs.
    if (frames == 0)
        return;
    ++structure.gops;
    ++(closed ? structure.closedGops : structure.openGops);
    structure.longestGop = qMax(structure.longestGop, frames);
}

QByteArrayList structureReportLines(const StreamStructure &s)
{
    QByteArrayList types;
    for (int type = 0; type < frameTypeCount; ++type) {
        // I, P and B always appear, even at 0. With only 4 SI frames, the line reads "frame types:
        // I 0, P 0, B 0, SI 4".
        if (type < alwaysNamedTypes || s.types[size_t(type)] > 0)
            types << typeNames[size_t(type)] + (' ' + number(s.types[size_t(type)]));
    }
    QByteArray coding = "coding: frames " + number(s.frames) + ", field pairs "
                        + number(s.fieldPairs) + ", single fields " + number(s.singleFields);
    // Only MPEG-2 frames set repeatFirstField and progressiveFrame here, so only its line names
    // them.
    if (s.format == StreamFormat::Mpeg2)
        coding += ", repeat first field " + number(s.repeatFirstField) + ", progressive frames "
                  + number(s.progressiveFrames);
    QByteArray keys = "key frames: " + number(s.keyFrames);
    // Formats other than H.264 and H.265 show only the total.
    if (s.format == StreamFormat::H264)
        keys += " (IDR " + number(s.idr) + ", recovery point " + number(s.recoveryPoints) + ')';
    else if (s.format == StreamFormat::Hevc)
        keys += " (IDR " + number(s.idr) + ", CRA " + number(s.cra) + ", BLA " + number(s.bla)
                + ')';
    return {"frame types: " + types.join(", "), coding, keys,
            "gops: " + number(s.gops) + ", closed " + number(s.closedGops) + ", open "
                + number(s.openGops) + ", longest " + number(s.longestGop) + " frames"};
}

QByteArray structureJsonMembers(const StreamStructure &s)
{
    QByteArrayList types;
    for (int type = 0; type < frameTypeCount; ++type) {
        if (type < alwaysNamedTypes || s.types[size_t(type)] > 0)
            types << jsonMember(typeNames[size_t(type)], s.types[size_t(type)]);
    }
    QByteArrayList coding = {jsonMember("frames", s.frames),
                             jsonMember("field_pairs", s.fieldPairs),
                             jsonMember("single_fields", s.singleFields)};
    if (s.format == StreamFormat::Mpeg2)
        coding << jsonMember("repeat_first_field", s.repeatFirstField)
               << jsonMember("progressive_frames", s.progressiveFrames);
    QByteArrayList keys = {jsonMember("total", s.keyFrames)};
    if (s.format == StreamFormat::H264)
        keys << jsonMember("IDR", s.idr) << jsonMember("recovery_point", s.recoveryPoints);
    else if (s.format == StreamFormat::Hevc)
        keys << jsonMember("IDR", s.idr) << jsonMember("CRA", s.cra) << jsonMember("BLA", s.bla);
    const QByteArrayList gops = {jsonMember("count", s.gops), jsonMember("closed", s.closedGops),
                                 jsonMember("open", s.openGops),
                                 jsonMember("longest", s.longestGop)};
    // Returned without enclosing braces, because jsonReport places these members inside its own
    // object after "frames".
    return QByteArrayList{jsonObject("types", types), jsonObject("coding", coding),
                          jsonObject("key_frames", keys), jsonObject("gops", gops)}
        .join(", ");
}
