#include "formats/h264/h264structure.h"

#include "formats/bitreader.h"
#include "formats/h264/h264count.h"

#include <array>

namespace {

constexpr int startCodeLength = 3;
// Fields past this many bytes from the start code are not read; a longer SEI unit is searched
// for a recovery point only this far.
constexpr int examinedLimit = 4096;

// slice_type % 5.
enum SliceType { sliceP = 0, sliceB = 1, sliceI = 2, sliceSP = 3, sliceSI = 4 };
constexpr int sliceTypeKinds = 5;
constexpr quint32 recoveryPointPayload = 6; // SEI payloadType
constexpr int maxSpsCount = 32;
constexpr int maxPpsCount = 256;

// The profiles whose SPS holds chroma_format_idc and the fields after it.
bool hasChromaFields(quint32 profileIdc)
{
    for (quint32 profile : {100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135}) {
        if (profileIdc == profile)
            return true;
    }
    return false;
}

// What a slice header needs from its SPS.
struct SpsFields
{
    bool known = false;
    bool separateColourPlane = false;
    int log2MaxFrameNum = 4;
    bool frameMbsOnly = true;
};

struct Picture
{
    FrameType type = FrameType::P;
    KeyKind key = KeyKind::None;
    bool field = false;
    bool bottom = false;
    quint32 frameNum = 0;
};

FrameType frameType(quint32 sliceType)
{
    static const std::array<FrameType, sliceTypeKinds> types = {
        FrameType::P, FrameType::B, FrameType::I, FrameType::SP, FrameType::SI};
    return types[sliceType % sliceTypeKinds];
}

void skipScalingList(BitReader &reader, int size)
{
    qint64 last = 8;
    qint64 next = 8;
    for (int j = 0; j < size && !reader.pastEnd(); ++j) {
        if (next != 0)
            next = (last + reader.signedExpGolomb() + 256) % 256;
        last = next == 0 ? last : next;
    }
}

class H264Structure : public StructureReader
{
public:
    bool readUnit(const uchar *data, int position, int end, bool atEnd) override
    {
        const int header = position + startCodeLength;
        const uchar headerByte = data[header];
        const int type = H264::nalUnitType(headerByte);
        const bool isSlice = H264::nalClasses[headerByte] == H264::NalClass::Picture;
        // Units whose fields are not read, and slices that do not start a picture
        // (first_mb_in_slice, ue(v), is 0 exactly when its first bit is 1), are passed over
        // before a reader is set up.
        if (!isSlice && type != H264::sequenceParameterSet
            && type != H264::pictureParameterSet
            && type != H264::supplementalEnhancementInformation)
            return true;
        if (isSlice && header + 1 < end && (data[header + 1] & 0x80) == 0)
            return true;
        const int limit = qMin(end, header + examinedLimit);
        if (isSlice && takePictureQuickly(data, header, limit, type))
            return true;
        return examineRead(data, header, limit, end, type, isSlice, atEnd);
    }

    StreamStructure finish() override
    {
        if (m_pendingField)
            emitFrame(m_field, FrameCoding::SingleField);
        m_pendingField = false;
        return m_tally.finish();
    }
    StructureTally &tally() override { return m_tally; }

private:
    // The start of most pictures: the slice header fields that readSliceHeader reads, where
    // they lie in the four bytes after the header, read at once; false, with nothing taken in,
    // for the others.
    bool takePictureQuickly(const uchar *data, int header, int limit, int type)
    {
        QuickBits quick(data, header + 1, limit);
        Picture picture;
        const bool isPicture = readSliceHeader(quick, type, picture);
        if (!quick.ok())
            return false;
        if (isPicture)
            takePicture(picture);
        return true;
    }

    // The units whose fields the bit reader reads; out of line, so that the units passed over
    // cost no more than their tests.
    Q_NEVER_INLINE bool examineRead(const uchar *data, int header, int limit, int end, int type,
                                    bool isSlice, bool atEnd)
    {
        BitReader reader(data, header + 1, limit, true);
        Picture picture;
        bool isPicture = false;
        if (isSlice) {
            isPicture = readSliceHeader(reader, type, picture);
        } else if (type == H264::sequenceParameterSet) {
            readSps(reader);
        } else if (type == H264::pictureParameterSet) {
            readPps(reader);
        } else if (type == H264::supplementalEnhancementInformation) {
            const bool recoveryPoint = holdsRecoveryPoint(reader);
            if (reader.pastEnd() && limit == end && !atEnd)
                return false;
            m_recoveryPoint |= recoveryPoint;
            return true;
        }
        if (reader.pastEnd() && limit == end && !atEnd)
            return false;
        if (type == H264::sequenceParameterSet)
            m_sps[m_readSpsId] = m_readSps;
        else if (type == H264::pictureParameterSet)
            m_ppsSps[m_readPpsId] = m_readPpsSps;
        else if (isPicture)
            takePicture(picture);
        return true;
    }

    // A slice with first_mb_in_slice 0 starts a picture. Reader: a BitReader, or QuickBits
    // for the fields within the first four bytes.
    template <typename Reader>
    bool readSliceHeader(Reader &reader, int type, Picture &picture)
    {
        if (reader.unsignedExpGolomb() != 0)
            return false;
        const quint32 sliceType = reader.unsignedExpGolomb();
        const quint32 ppsId = reader.unsignedExpGolomb();
        picture = pictureStart(type, sliceType);
        const SpsFields sps = spsOfPps(ppsId);
        // Only field pictures need frame_num, to find their partners.
        if (sps.frameMbsOnly)
            return true;
        if (sps.separateColourPlane)
            reader.bits(2); // colour_plane_id
        picture.frameNum = reader.bits(sps.log2MaxFrameNum);
        picture.field = reader.flag();
        if (picture.field)
            picture.bottom = reader.flag();
        return true;
    }

    Picture pictureStart(int type, quint32 sliceType) const
    {
        Picture picture;
        picture.type = frameType(sliceType);
        if (type == H264::codedSliceIdr)
            picture.key = KeyKind::Idr;
        else if (m_recoveryPoint && sliceType % sliceTypeKinds == sliceI)
            picture.key = KeyKind::RecoveryPoint;
        return picture;
    }

    SpsFields spsOfPps(quint32 ppsId) const
    {
        const int spsId = ppsId < maxPpsCount ? m_ppsSps[ppsId] : -1;
        return spsId >= 0 ? m_sps[size_t(spsId)] : SpsFields();
    }

    void readSps(BitReader &reader)
    {
        const quint32 profileIdc = reader.bits(8);
        reader.bits(16); // constraint flags, level_idc
        const quint32 id = reader.unsignedExpGolomb();
        m_readSpsId = id < maxSpsCount ? int(id) : 0;
        SpsFields sps;
        if (hasChromaFields(profileIdc)) {
            const quint32 chromaFormatIdc = reader.unsignedExpGolomb();
            if (chromaFormatIdc == 3)
                sps.separateColourPlane = reader.flag();
            reader.unsignedExpGolomb(); // bit_depth_luma_minus8
            reader.unsignedExpGolomb(); // bit_depth_chroma_minus8
            reader.flag();              // qpprime_y_zero_transform_bypass_flag
            if (reader.flag()) {        // seq_scaling_matrix_present_flag
                const int lists = chromaFormatIdc == 3 ? 12 : 8;
                for (int i = 0; i < lists && !reader.pastEnd(); ++i) {
                    if (reader.flag())
                        skipScalingList(reader, i < 6 ? 16 : 64);
                }
            }
        }
        sps.log2MaxFrameNum = int(qMin<quint32>(reader.unsignedExpGolomb(), 12)) + 4;
        const quint32 pocType = reader.unsignedExpGolomb();
        if (pocType == 0) {
            reader.unsignedExpGolomb(); // log2_max_pic_order_cnt_lsb_minus4
        } else if (pocType == 1) {
            reader.flag();              // delta_pic_order_always_zero_flag
            reader.signedExpGolomb();   // offset_for_non_ref_pic
            reader.signedExpGolomb();   // offset_for_top_to_bottom_field
            const quint32 cycle = qMin<quint32>(reader.unsignedExpGolomb(), 255);
            for (quint32 i = 0; i < cycle && !reader.pastEnd(); ++i)
                reader.signedExpGolomb();
        }
        reader.unsignedExpGolomb(); // max_num_ref_frames
        reader.flag();              // gaps_in_frame_num_value_allowed_flag
        reader.unsignedExpGolomb(); // pic_width_in_mbs_minus1
        reader.unsignedExpGolomb(); // pic_height_in_map_units_minus1
        sps.frameMbsOnly = reader.flag();
        sps.known = true;
        m_readSps = sps;
    }

    void readPps(BitReader &reader)
    {
        const quint32 id = reader.unsignedExpGolomb();
        const quint32 spsId = reader.unsignedExpGolomb();
        m_readPpsId = id < maxPpsCount ? int(id) : 0;
        m_readPpsSps = spsId < maxSpsCount ? int(spsId) : -1;
    }

    // Whether one of the unit's SEI messages is a recovery point.
    static bool holdsRecoveryPoint(BitReader &reader)
    {
        while (!reader.exhausted()) {
            quint32 payloadType = 0;
            quint32 byte = 0xff;
            while (byte == 0xff && !reader.exhausted()) {
                byte = reader.bits(8);
                payloadType += byte;
            }
            // rbsp_trailing_bits: no further message.
            if (payloadType == 0x80)
                return false;
            if (payloadType == recoveryPointPayload)
                return true;
            quint32 payloadSize = 0;
            byte = 0xff;
            while (byte == 0xff && !reader.exhausted()) {
                byte = reader.bits(8);
                payloadSize += byte;
            }
            reader.skipBytes(payloadSize);
        }
        return false;
    }

    void takePicture(const Picture &picture)
    {
        m_recoveryPoint = false;
        if (m_pendingField) {
            const bool partner = picture.field && picture.bottom != m_field.bottom
                                 && picture.frameNum == m_field.frameNum
                                 && picture.key != KeyKind::Idr;
            m_pendingField = false;
            if (partner) {
                emitFrame(m_field, FrameCoding::FieldPair);
                return;
            }
            emitFrame(m_field, FrameCoding::SingleField);
        }
        if (picture.field) {
            m_field = picture;
            m_pendingField = true;
        } else {
            emitFrame(picture, FrameCoding::Frame);
        }
    }

    void emitFrame(const Picture &picture, FrameCoding coding)
    {
        FrameFacts frame;
        frame.type = picture.type;
        frame.coding = coding;
        frame.key = picture.key;
        frame.closedGop = picture.key == KeyKind::Idr;
        m_tally.addFrame(frame);
    }

    StructureTally m_tally{StreamFormat::H264};
    std::array<SpsFields, maxSpsCount> m_sps{};
    std::array<int, maxPpsCount> m_ppsSps = initialPps();
    SpsFields m_readSps;
    int m_readSpsId = 0;
    int m_readPpsId = 0;
    int m_readPpsSps = -1;
    bool m_recoveryPoint = false; // a recovery point SEI message since the last picture
    bool m_pendingField = false;
    Picture m_field; // a field picture waiting for its partner

    static std::array<int, maxPpsCount> initialPps()
    {
        std::array<int, maxPpsCount> pps;
        pps.fill(-1);
        return pps;
    }
};

} // namespace

std::unique_ptr<StructureReader> startH264Structure()
{
    return std::make_unique<H264Structure>();
}
