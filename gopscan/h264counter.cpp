/*
 * Counts H.264 pictures: examine hands each start code's header byte and the top bit of the byte
 * after it to tallyNalUnit, and finish prints the summary from the same tally before returning its
 * count.
 */
#include "h264counter.h"

#include "examinestartcodes.h"
#include "h264summary.h"
#include "h264tally.h"

namespace {

class H264Examiner : public StartCodeWalk<H264Examiner>
{
public:
    explicit H264Examiner(bool listElements) : m_listElements(listElements) {}

    int examine(const uchar *data, int position) override
    {
        // The header byte after the 3-byte start code, then the byte holding the lead bit.
        const uchar header = data[position + 3];
        const bool lead = (data[position + 4] & 0x80) != 0;
        // tallyNalUnit's result is an offset from the start code, so the next search begins that
        // many bytes past position.
        return position + tallyNalUnit(m_tally, header, lead, m_listElements);
    }

    qint64 finish() override
    {
        printLines(h264SummaryLines(m_tally));
        return m_tally.frameCount - 1;
    }

private:
    H264Tally m_tally;
    bool m_listElements;
};

} // namespace

std::unique_ptr<StartCodeExaminer> startH264Count(bool listElements)
{
    return std::make_unique<H264Examiner>(listElements);
}
