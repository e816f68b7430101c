// The structure of a stream as a running tally of its frames: frame types, coding, key frames
// and GOPs, and the report and JSON texts made from it.
#pragma once

#include "startcodesearch.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QtGlobal>

#include <array>
#include <cstddef>
#include <vector>

// A header a structure examiner reads after start codes first..last, and the bytes after the
// start code it needs: one row per header in each format's table (headerstructure.h).
struct HeaderBytes
{
    uchar first;
    uchar last;
    int bytes;
};

// In the order the report names them; the first three are always named.
enum class FrameType { I, P, B, SI, SP, BI, Skipped, S, NotCoded };
constexpr int frameTypeCount = 9;

enum class FrameCoding { Frame, FieldPair, SingleField };

// Why a frame is a key frame; Intra for the formats whose every I frame is one.
enum class KeyKind { None, Intra, Idr, RecoveryPoint, Cra, Bla };

// Which kinds of key frame and which coding counts a format's report names.
enum class StructureLayout { H264, Hevc, Mpeg2, Vc1, Mpeg4Part2 };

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
    StructureLayout layout = StructureLayout::H264;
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
    explicit StructureTally(StructureLayout layout) { m_structure.layout = layout; }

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

// What a format makes of the start codes of one count for its structure.
class StructureExaminer
{
public:
    virtual ~StructureExaminer() = default;
    // Examines the unit whose start code 00 00 01 begins at `position` of `data`; the bytes
    // before `end` have been read, the one after the start code among them. When the fields it
    // reads reach past `end` it takes nothing in and returns false, unless `atEnd` says that the
    // input ends there: then the missing bytes read as zeros.
    virtual bool examine(const uchar *data, int position, int end, bool atEnd) = 0;
    // Where the value after 00 00 01 tells which units it reads: puts those values into
    // `values` and returns true; the walk then hands over no other start codes, whose
    // examination would take nothing in. False when units of any start code may be read.
    virtual bool examinedValues(StartCodeValues & /*values*/) const { return false; }
    // The structure after the last unit.
    virtual StreamStructure finish() = 0;
    // The tally the frames go to.
    virtual StructureTally &tally() = 0;
};

// The report's lines: "frame types: ...", "coding: ...", "key frames: ...", "gops: ...".
QByteArrayList structureReportLines(const StreamStructure &structure);

// The JSON members after "frames": "types", "coding", "key_frames" and "gops", each as
// `"name": {...}`, joined by ", ".
QByteArray structureJsonMembers(const StreamStructure &structure);
