#include "formats/hevc/hevcstructure.h"

#include "formats/bitreader.h"
#include "formats/hevc/hevccount.h"

#include <array>

namespace {

constexpr int startCodeLength = 3;
constexpr int nalHeaderLength = 2;
constexpr int maxPpsCount = 64;

// slice_type values.
constexpr quint32 sliceB = 0;
constexpr quint32 sliceP = 1;

KeyKind keyKind(int type)
{
    if (type >= Hevc::blaWithLeadingPictures && type <= Hevc::blaNoLeadingPictures)
        return KeyKind::Bla;
    if (type == Hevc::idrWithRadl || type == Hevc::idrNoLeadingPictures)
        return KeyKind::Idr;
    if (type == Hevc::craNut)
        return KeyKind::Cra;
    return KeyKind::None;
}

class HevcStructure : public StructureReader
{
public:
    bool readUnit(const uchar *data, int position, int end, bool atEnd) override
    {
        const int header = position + startCodeLength;
        // Units that are neither a PPS nor the first slice segment of a picture of layer 0 are
        // passed over on their header bytes, which a reader takes as they are.
        if (header + nalHeaderLength < end) {
            const HevcNalHeader nal = hevcNalHeader(data[header], data[header + 1]);
            if (nal.type != Hevc::pictureParameterSet
                && (!isVclType(nal.type) || nal.layer != 0
                    || (data[header + nalHeaderLength] & 0x80) == 0))
                return true;
            if (nal.type != Hevc::pictureParameterSet && data[header + 1] != 0
                && takePictureQuickly(data, header, end, nal.type))
                return true;
        }
        return examineRead(data, header, end, atEnd);
    }

    StreamStructure finish() override { return m_tally.finish(); }
    StructureTally &tally() override { return m_tally; }

private:
    // The first slice segment of most pictures: its fields up to slice_type lie in the four
    // bytes after the NAL header, read at once (the header's second byte is not zero, so the
    // reader's count of zero bytes starts afresh there); false, with nothing taken in, for the
    // others.
    bool takePictureQuickly(const uchar *data, int header, int end, int type)
    {
        QuickBits quick(data, header + nalHeaderLength, end);
        quick.flag(); // first_slice_segment_in_pic_flag
        if (isIrapType(type))
            quick.flag(); // no_output_of_prior_pics_flag
        const quint32 ppsId = quick.unsignedExpGolomb();
        quick.bits(ppsId < maxPpsCount ? m_extraSliceHeaderBits[ppsId] : 0);
        const quint32 sliceType = quick.unsignedExpGolomb();
        if (!quick.ok())
            return false;
        takePicture(type, sliceType);
        return true;
    }

    Q_NEVER_INLINE bool examineRead(const uchar *data, int header, int end, bool atEnd)
    {
        BitReader reader(data, header, end, true);
        const uchar first = uchar(reader.bits(8));
        const uchar second = uchar(reader.bits(8));
        const HevcNalHeader nal = hevcNalHeader(first, second);
        if (nal.type == Hevc::pictureParameterSet) {
            const quint32 id = reader.unsignedExpGolomb();
            reader.unsignedExpGolomb(); // pps_seq_parameter_set_id
            reader.flag();              // dependent_slice_segments_enabled_flag
            reader.flag();              // output_flag_present_flag
            const quint32 extraBits = reader.bits(3);
            if (reader.pastEnd() && !atEnd)
                return false;
            if (id < maxPpsCount)
                m_extraSliceHeaderBits[id] = int(extraBits);
            return true;
        }
        if (!isVclType(nal.type) || nal.layer != 0 || header + nalHeaderLength >= end
            || (data[header + nalHeaderLength] & 0x80) == 0)
            return true;
        reader.flag(); // first_slice_segment_in_pic_flag
        if (isIrapType(nal.type))
            reader.flag(); // no_output_of_prior_pics_flag
        const quint32 ppsId = reader.unsignedExpGolomb();
        reader.bits(ppsId < maxPpsCount ? m_extraSliceHeaderBits[ppsId] : 0);
        const quint32 sliceType = reader.unsignedExpGolomb();
        if (reader.pastEnd() && !atEnd)
            return false;
        takePicture(nal.type, sliceType);
        return true;
    }

    void takePicture(int type, quint32 sliceType)
    {
        FrameFacts frame;
        frame.type = sliceType == sliceB ? FrameType::B
                     : sliceType == sliceP ? FrameType::P
                                           : FrameType::I;
        frame.key = keyKind(type);
        // A CRA picture's GOP is closed until a RASL picture shows otherwise.
        frame.closedGop = frame.key != KeyKind::None;
        if (frame.key != KeyKind::None)
            m_gopKey = frame.key;
        m_tally.addFrame(frame);
        if ((type == Hevc::raslN || type == Hevc::raslR) && m_gopKey == KeyKind::Cra)
            m_tally.openCurrentGop();
    }

    StructureTally m_tally{StreamFormat::Hevc};
    std::array<int, maxPpsCount> m_extraSliceHeaderBits{};
    KeyKind m_gopKey = KeyKind::None;
};

} // namespace

std::unique_ptr<StructureReader> startHevcStructure()
{
    return std::make_unique<HevcStructure>();
}
