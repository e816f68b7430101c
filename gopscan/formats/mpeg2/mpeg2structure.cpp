/*
 * Builds MPEG-2 frames from the picture header, GOP header and picture coding extension, read
 * through HeaderStructure's table of three start codes, with slices 01 to AF skipped. readHeader
 * keeps the latest picture header's coding type and whether a closed GOP header came just before
 * it. The picture coding extension after it then forms the picture from that state. A field
 * picture is held until the next picture shows whether it pairs, and finish flushes a field still
 * held.
 */
#include "formats/mpeg2/mpeg2structure.h"

#include "formats/headerstructure.h"

namespace {


// Start code values.
constexpr uchar pictureStartCode = 0x00;
constexpr uchar extensionStartCode = 0xB5;
constexpr uchar groupStartCode = 0xB8;
// Slices have the start codes from 01 to AF.
constexpr int slicesEnd = 0xB0;
// extension_start_code_identifier of the picture coding extension.
constexpr quint32 pictureCodingExtensionId = 8;

// Fields read after each start code value, in bytes.
constexpr int pictureHeaderBytes = 2;         // temporal_reference, picture_coding_type
// The 25-bit time_code and the two flags take 27 bits, within four bytes.
constexpr int groupHeaderBytes = 4;           // time_code, closed_gop, broken_link
// The 4-bit identifier, 16 bits of f_code, then 13 bits from intra_dc_precision to
// progressive_frame make 33 bits, so five bytes.
constexpr int pictureCodingExtensionBytes = 5; // up to progressive_frame

// picture_coding_type values; D pictures (4) of MPEG-1 are intra coded.
constexpr quint32 intraCoded = 1;
constexpr quint32 predictiveCoded = 2;
constexpr quint32 bidirectionallyPredictiveCoded = 3;
constexpr quint32 dcIntraCoded = 4;

// picture_structure values.
constexpr quint32 topField = 1;
constexpr quint32 bottomField = 2;
constexpr quint32 framePicture = 3;

FrameType frameType(quint32 codingType)
{
    switch (codingType) {
    case intraCoded:
    case dcIntraCoded:
        return FrameType::I;
    case bidirectionallyPredictiveCoded:
        return FrameType::B;
    // Any other value, 0 included, counts as P.
    case predictiveCoded:
    default:
        return FrameType::P;
    }
}

// The headers read, by start code.
constexpr HeaderBytes headers[] = {
    {pictureStartCode, pictureStartCode, pictureHeaderBytes},
    {groupStartCode, groupStartCode, groupHeaderBytes},
    {extensionStartCode, extensionStartCode, pictureCodingExtensionBytes},
};

class Mpeg2Structure : public HeaderStructure<Mpeg2Structure>
{
public:
    Mpeg2Structure()
        : HeaderStructure(headers, false, slicesEnd)
    {
    }

    bool readHeader(uchar code, BitReader &reader, bool /*atEnd*/)
    {
        if (code == pictureStartCode) {
            reader.bits(10); // temporal_reference
            m_pictureType = frameType(reader.bits(3));
            // The group state passes to this picture and is then cleared, so a GOP header marks
            // only the first picture after it.
            m_pictureAfterGroup = m_groupSeen;
            m_pictureGroupClosed = m_groupClosed;
            m_groupSeen = false;
        } else if (code == groupStartCode) {
            reader.bits(25); // time_code
            const bool closedGop = reader.flag();
            const bool brokenLink = reader.flag();
            m_groupSeen = true;
            m_groupClosed = closedGop && !brokenLink;
        } else if (reader.bits(4) == pictureCodingExtensionId) {
            reader.bits(16);  // f_code[0][0] to f_code[1][1]
            reader.bits(2);   // intra_dc_precision
            const quint32 structure = reader.bits(2);
            reader.bits(6);   // top_field_first to alternate_scan
            const bool repeatFirstField = reader.flag();
            reader.flag();    // chroma_420_type
            const bool progressiveFrame = reader.flag();
            takePicture(structure, repeatFirstField, progressiveFrame);
        }
        return true;
    }

    StreamStructure finish() override
    {
        // A field still waiting at the end of the stream becomes a frame of its own.
        if (m_pendingField)
            m_tally.addFrame(withCoding(m_field, FrameCoding::SingleField));
        m_pendingField = false;
        return m_tally.finish();
    }
    StructureTally &tally() override { return m_tally; }

private:
    void takePicture(quint32 structure, bool repeatFirstField, bool progressiveFrame)
    {
        // picture_structure 0 makes no frame, and the held field stays waiting.
        if (structure != topField && structure != bottomField && structure != framePicture)
            return;
        FrameFacts picture;
        picture.type = m_pictureType;
        picture.key = m_pictureType == FrameType::I ? KeyKind::Intra : KeyKind::None;
        picture.closedGop = m_pictureAfterGroup && m_pictureGroupClosed;
        picture.repeatFirstField = repeatFirstField;
        picture.progressiveFrame = progressiveFrame;
        // A held field pairs only with the next picture, when that is a field of the other parity.
        // For example, top (1) then bottom (2) gives one FieldPair frame with the first field's
        // type, key and GOP flags, and the second field's own facts are dropped. A frame picture
        // or a same-parity field first flushes the held field as a SingleField.
        if (m_pendingField) {
            m_pendingField = false;
            if (structure != framePicture && structure != m_fieldStructure) {
                m_tally.addFrame(withCoding(m_field, FrameCoding::FieldPair));
                return;
            }
            m_tally.addFrame(withCoding(m_field, FrameCoding::SingleField));
        }
        if (structure == framePicture) {
            m_tally.addFrame(withCoding(picture, FrameCoding::Frame));
        } else {
            m_field = picture;
            m_fieldStructure = structure;
            m_pendingField = true;
        }
    }

    // Takes the facts by value, so the held m_field is not changed.
    static FrameFacts withCoding(FrameFacts frame, FrameCoding coding)
    {
        frame.coding = coding;
        return frame;
    }

    StructureTally m_tally{StreamFormat::Mpeg2};
    FrameType m_pictureType = FrameType::P; // of the latest picture header
    bool m_pictureAfterGroup = false;       // a GOP header came right before that picture
    bool m_pictureGroupClosed = false;
    bool m_groupSeen = false; // a GOP header since the latest picture header
    bool m_groupClosed = false;
    bool m_pendingField = false;
    quint32 m_fieldStructure = 0;
    FrameFacts m_field; // a field picture waiting for its partner
};

} // namespace

std::unique_ptr<StructureReader> startMpeg2Structure()
{
    return std::make_unique<Mpeg2Structure>();
}
