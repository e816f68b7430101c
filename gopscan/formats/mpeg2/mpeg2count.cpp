#include "formats/mpeg2/mpeg2count.h"

#include "formats/examiners.h"

namespace {

constexpr int startCodeLength = 4;

class Mpeg2Count : public StartCodeWalk<Mpeg2Count>
{
public:
    int takeUnit(const uchar *data, int position) override
    {
        m_frameCount += pictureCodingWeight(data[position + startCodeLength],
                                            data[position + startCodeLength + 2]);
        return position + startCodeLength;
    }

    qint64 finish() override { return qint64(m_frameCount); }

private:
    double m_frameCount = 0.0; // sums of 1.0 and 0.5 are exact
};

} // namespace

double pictureCodingWeight(uchar identifierByte, uchar structureByte)
{
    // The top bit of the extension identifier: set for the picture coding extension (8) and
    // the identifiers above it, clear for sequence and display extensions.
    if ((identifierByte & 0x80) == 0)
        return 0.0;
    switch (structureByte & 0x03) {
    case 3:
        return 1.0;
    case 1:
    case 2:
        return 0.5;
    default:
        return 0.0;
    }
}

std::unique_ptr<FrameCounter> startMpeg2Count(bool)
{
    return std::make_unique<Mpeg2Count>();
}
