/*
 * Counts each start code the walk hands to the examiner and resumes four bytes after it;
 * startFrameStartCodeCount ignores its argument.
 */
#include "startcodecounter.h"

#include "examinestartcodes.h"

namespace {

constexpr int startCodeLength = 4;

class FrameStartCodeExaminer : public StartCodeWalk<FrameStartCodeExaminer>
{
public:
    int examine(const uchar *, int position) override
    {
        ++m_count;
        return position + startCodeLength;
    }

    qint64 finish() override { return m_count; }

private:
    qint64 m_count = 0;
};

} // namespace

std::unique_ptr<StartCodeExaminer> startFrameStartCodeCount(bool)
{
    return std::make_unique<FrameStartCodeExaminer>();
}
