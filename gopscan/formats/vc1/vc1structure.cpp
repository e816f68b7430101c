#include "formats/vc1/vc1structure.h"

#include "formats/headerstructure.h"

namespace {


// Start code values (BDU types).
constexpr uchar frameStartCode = 0x0D;
constexpr uchar entryPointStartCode = 0x0E;
constexpr uchar sequenceStartCode = 0x0F;

// Bytes read after each start code value: the sequence header up to INTERLACE, the entry point
// header's first two flags, and a frame header's FCM with PTYPE or FPTYPE.
constexpr int sequenceHeaderBytes = 6;
constexpr int entryPointHeaderBytes = 1;
constexpr int frameHeaderBytes = 1;
// Sequence header fields before INTERLACE: PROFILE, LEVEL, COLORDIFF_FORMAT, FRMRTQ_POSTPROC,
// BITRTQ_POSTPROC, POSTPROCFLAG, MAX_CODED_WIDTH, MAX_CODED_HEIGHT, PULLDOWN.
constexpr int bitsBeforeInterlace = 2 + 3 + 2 + 3 + 5 + 1 + 12 + 12 + 1;

// FCM: 0 progressive, 10 frame interlace, 11 field interlace.
FrameCoding readFcm(BitReader &reader)
{
    if (!reader.flag())
        return FrameCoding::Frame;
    return reader.flag() ? FrameCoding::FieldPair : FrameCoding::Frame;
}

// PTYPE: 0 P, 10 B, 110 I, 1110 BI, 1111 skipped.
FrameType readPtype(BitReader &reader)
{
    if (!reader.flag())
        return FrameType::P;
    if (!reader.flag())
        return FrameType::B;
    if (!reader.flag())
        return FrameType::I;
    return reader.flag() ? FrameType::Skipped : FrameType::BI;
}

// FPTYPE: the first field's type of I/I, I/P, P/I, P/P, B/B, B/BI, BI/B, BI/BI.
FrameType readFirstFieldType(BitReader &reader)
{
    static const FrameType types[] = {FrameType::I, FrameType::I, FrameType::P, FrameType::P,
                                      FrameType::B, FrameType::B, FrameType::BI, FrameType::BI};
    return types[reader.bits(3)];
}

// The headers read, by start code.
constexpr HeaderBytes headers[] = {
    {frameStartCode, frameStartCode, frameHeaderBytes},
    {entryPointStartCode, entryPointStartCode, entryPointHeaderBytes},
    {sequenceStartCode, sequenceStartCode, sequenceHeaderBytes},
};

class Vc1Structure : public HeaderStructure<Vc1Structure>
{
public:
    Vc1Structure()
        : HeaderStructure(headers, true)
    {
    }

    // A frame header may take a further byte where an emulation prevention byte comes first;
    // a second read after the next block finds it.
    bool readHeader(uchar code, BitReader &reader, bool atEnd)
    {
        if (code == sequenceStartCode) {
            reader.bits(bitsBeforeInterlace);
            m_interlace = reader.flag();
        } else if (code == entryPointStartCode) {
            const bool brokenLink = reader.flag();
            const bool closedEntry = reader.flag();
            m_entrySeen = true;
            m_entryClosed = closedEntry && !brokenLink;
        } else {
            FrameFacts frame;
            frame.coding = m_interlace ? readFcm(reader) : FrameCoding::Frame;
            frame.type = frame.coding == FrameCoding::FieldPair ? readFirstFieldType(reader)
                                                                : readPtype(reader);
            if (reader.pastEnd() && !atEnd)
                return false;
            frame.key = frame.type == FrameType::I ? KeyKind::Intra : KeyKind::None;
            frame.closedGop = m_entrySeen && m_entryClosed;
            m_entrySeen = false;
            m_tally.addFrame(frame);
        }
        return true;
    }

    StreamStructure finish() override { return m_tally.finish(); }
    StructureTally &tally() override { return m_tally; }

private:
    StructureTally m_tally{StreamFormat::Vc1};
    bool m_interlace = false;
    bool m_entrySeen = false; // an entry point header since the latest frame
    bool m_entryClosed = false;
};

} // namespace

std::unique_ptr<StructureReader> startVc1Structure()
{
    return std::make_unique<Vc1Structure>();
}
