/*
 * Counts frames by start code alone: each start code handed to takeUnit adds one, and the search
 * resumes right after its four bytes.
 */
#include "formats/startcodecount.h"

#include "formats/examiners.h"

namespace {

constexpr int startCodeLength = 4;

class FrameFrameCounter : public StartCodeWalk<FrameFrameCounter>
{
public:
    int takeUnit(const uchar *, int position) override
    {
        ++m_count;
        return position + startCodeLength;
    }

    qint64 finish() override { return m_count; }

private:
    qint64 m_count = 0;
};

} // namespace

std::unique_ptr<FrameCounter> startFrameStartCodeCount(bool)
{
    return std::make_unique<FrameFrameCounter>();
}
