#include "formats/mpeg4/mpeg4structure.h"

#include "formats/headerstructure.h"

namespace {


// Start code values.
constexpr uchar firstVideoObjectLayer = 0x20;
constexpr uchar lastVideoObjectLayer = 0x2F;
constexpr uchar groupOfVopStartCode = 0xB3;
constexpr uchar vopStartCode = 0xB6;

// Bytes read after each start code value: the video object layer up to
// vop_time_increment_resolution, the GOV header up to broken_link, and a VOP header up to
// vop_coded with a 16-bit vop_time_increment and a few seconds of modulo_time_base.
constexpr int videoObjectLayerBytes = 20;
constexpr int groupOfVopBytes = 3;
constexpr int vopHeaderBytes = 6;

// video_object_layer_shape of a grayscale layer; aspect_ratio_info of an extended PAR.
constexpr quint32 grayscaleShape = 3;
constexpr quint32 extendedPar = 15;
// vbv_parameters: first_half_bit_rate to latter_half_vbv_occupancy with their marker bits.
constexpr int vbvParameterBits = 79;

// vop_coding_type values.
constexpr std::array<FrameType, 4> vopTypes = {FrameType::I, FrameType::P, FrameType::B,
                                               FrameType::S};

// The bits of vop_time_increment: enough for resolution - 1, at least one.
int timeIncrementBits(quint32 resolution)
{
    int bits = 1;
    while (bits < 16 && (quint32(1) << bits) < resolution)
        ++bits;
    return bits;
}

// The headers read, by start code.
constexpr HeaderBytes headers[] = {
    {vopStartCode, vopStartCode, vopHeaderBytes},
    {groupOfVopStartCode, groupOfVopStartCode, groupOfVopBytes},
    {firstVideoObjectLayer, lastVideoObjectLayer, videoObjectLayerBytes},
};

class Mpeg4Structure : public HeaderStructure<Mpeg4Structure>
{
public:
    Mpeg4Structure()
        : HeaderStructure(headers, false)
    {
    }

    bool readHeader(uchar code, BitReader &reader, bool /*atEnd*/)
    {
        if (code == vopStartCode)
            takeVop(reader);
        else if (code == groupOfVopStartCode)
            takeGroupOfVop(reader);
        else
            takeVideoObjectLayer(reader);
        return true;
    }

    StreamStructure finish() override { return m_tally.finish(); }
    StructureTally &tally() override { return m_tally; }

private:
    void takeVop(BitReader &reader)
    {
        FrameFacts frame;
        frame.type = vopTypes[reader.bits(2)];
        if (m_timeIncrementBits > 0) {
            int seconds = 0;
            while (reader.flag() && ++seconds < 8) {
            } // modulo_time_base
            reader.flag(); // marker_bit
            reader.bits(m_timeIncrementBits);
            reader.flag(); // marker_bit
            if (!reader.flag())
                frame.type = FrameType::NotCoded;
        }
        frame.key = frame.type == FrameType::I ? KeyKind::Intra : KeyKind::None;
        frame.closedGop = m_groupSeen && m_groupClosed;
        m_groupSeen = false;
        m_tally.addFrame(frame);
    }

    void takeGroupOfVop(BitReader &reader)
    {
        reader.bits(18); // time_code
        const bool closedGov = reader.flag();
        const bool brokenLink = reader.flag();
        m_groupSeen = true;
        m_groupClosed = closedGov && !brokenLink;
    }

    void takeVideoObjectLayer(BitReader &reader)
    {
        reader.flag();   // random_accessible_vol
        reader.bits(8);  // video_object_type_indication
        quint32 verid = 1;
        if (reader.flag()) { // is_object_layer_identifier
            verid = reader.bits(4);
            reader.bits(3); // video_object_layer_priority
        }
        if (reader.bits(4) == extendedPar)
            reader.bits(16); // par_width, par_height
        if (reader.flag()) { // vol_control_parameters
            reader.bits(3); // chroma_format, low_delay
            if (reader.flag())
                reader.bits(vbvParameterBits);
        }
        const quint32 shape = reader.bits(2);
        if (shape == grayscaleShape && verid != 1)
            reader.bits(4); // video_object_layer_shape_extension
        reader.flag();      // marker_bit
        m_timeIncrementBits = timeIncrementBits(reader.bits(16));
    }

    StructureTally m_tally{StreamFormat::Mpeg4Part2};
    int m_timeIncrementBits = 0; // 0 before a video object layer is seen
    bool m_groupSeen = false;    // a GOV header since the latest VOP
    bool m_groupClosed = false;
};

} // namespace

std::unique_ptr<StructureReader> startMpeg4Structure()
{
    return std::make_unique<Mpeg4Structure>();
}
