/*
 * Connects the H.265 NAL tally to the start-code walk. Each start code's following three bytes go
 * to tallyHevcUnit. At the end, the NAL statistics are printed and the picture count is returned.
 */
#include "hevccounter.h"

#include "examinestartcodes.h"
#include "hevcsummary.h"
#include "hevctally.h"

namespace {

constexpr int startCodeLength = 3;

class HevcExaminer : public StartCodeWalk<HevcExaminer>
{
public:
    explicit HevcExaminer(bool listElements) : m_listElements(listElements) {}

    int examine(const uchar *data, int position) override
    {
        // These are the three bytes after the three-byte start code: both NAL header bytes, then
        // the byte holding first_slice_segment_in_pic_flag.
        const uchar *header = data + position + startCodeLength;
        tallyHevcUnit(m_tally, header[0], header[1], header[2], m_listElements);
        // A start code may begin right after this one: nothing past it is consumed.
        return position + startCodeLength;
    }

    qint64 finish() override
    {
        printLines(hevcSummaryLines(m_tally));
        // The picture count itself, with no minus one as the usage text gives for H.264.
        return m_tally.pictures;
    }

private:
    HevcTally m_tally;
    bool m_listElements;
};

} // namespace

std::unique_ptr<StartCodeExaminer> startHevcCount(bool listElements)
{
    return std::make_unique<HevcExaminer>(listElements);
}
