// The structure of a stream as a running tally of its frames: frame types, coding, key frames
// and GOPs, and the report and JSON texts made from it.
#pragma once

#include "formats/streamformat.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QtGlobal>

#include <array>
#include <cstddef>
#include <vector>

// In the order the report names them; the first three are always named.
enum class FrameType { I, P, B, SI, SP, BI, Skipped, S, NotCoded };
constexpr int frameTypeCount = 9;

enum class FrameCoding { Frame, FieldPair, SingleField };

// Why a frame is a key frame; Intra for the formats whose every I frame is one.
enum class KeyKind { None, Intra, Idr, RecoveryPoint, Cra, Bla };

struct FrameFacts
{
    FrameType type = FrameType::P;
    FrameCoding coding = FrameCoding::Frame;
    KeyKind key = KeyKind::None;
    bool closedGop = false;        // a key frame's GOP as coded at it
    bool repeatFirstField = false; // MPEG-2
    bool progressiveFrame = false; // MPEG-2
};

struct StreamStructure
{
    StreamFormat format = StreamFormat::H264; // which key frame kinds and coding counts are named
    std::array<qint64, frameTypeCount> types{};
    qint64 frames = 0; // coded as frames
    qint64 fieldPairs = 0;
    qint64 singleFields = 0;
    qint64 repeatFirstField = 0;
    qint64 progressiveFrames = 0;
    qint64 keyFrames = 0;
    qint64 idr = 0;
    qint64 recoveryPoints = 0;
    qint64 cra = 0;
    qint64 bla = 0;
    qint64 gops = 0;
    qint64 closedGops = 0;
    qint64 openGops = 0;
    qint64 longestGop = 0;
};

// A key frame as the tally met it: its number in decoding order from 0, and its kind.
struct KeyFrameMark
{
    qint64 frame;
    KeyKind kind;
};

// Takes in frames in decoding order. A GOP runs from a key frame up to the frame before the next
// one; the frames before the first key frame form a GOP of their own, open.
class StructureTally
{
public:
    explicit StructureTally(StreamFormat format) { m_structure.format = format; }

    // Inline: it runs for every frame; a key frame's GOP bookkeeping is out of line.
    void addFrame(const FrameFacts &frame)
    {
        StreamStructure &s = m_structure;
        ++s.types[size_t(frame.type)];
        switch (frame.coding) {
        case FrameCoding::Frame:
            ++s.frames;
            break;
        case FrameCoding::FieldPair:
            ++s.fieldPairs;
            break;
        case FrameCoding::SingleField:
            ++s.singleFields;
            break;
        }
        s.repeatFirstField += frame.repeatFirstField;
        s.progressiveFrames += frame.progressiveFrame;
        if (frame.key != KeyKind::None)
            addKeyFrame(frame);
        ++m_gopFrames;
    }
    // Every key frame from now on is also noted in `log`, which outlives the tally.
    void logKeyFrames(std::vector<KeyFrameMark> *log) { m_keyLog = log; }
    // The GOP being counted turns out open (H.265: a RASL picture after a CRA picture).
    void openCurrentGop() { m_gopClosed = false; }
    // The tally with the last GOP ended.
    StreamStructure finish() const;

private:
    void addKeyFrame(const FrameFacts &frame);
    static void endGop(StreamStructure &structure, qint64 frames, bool closed);

    StreamStructure m_structure;
    qint64 m_gopFrames = 0;
    bool m_gopClosed = false;
    std::vector<KeyFrameMark> *m_keyLog = nullptr;
};

// The report's lines: "frame types: ...", "coding: ...", "key frames: ...", "gops: ...".
QByteArrayList structureReportLines(const StreamStructure &structure);

// The JSON members after "frames": "types", "coding", "key_frames" and "gops", each as
// `"name": {...}`, joined by ", ".
QByteArray structureJsonMembers(const StreamStructure &structure);
