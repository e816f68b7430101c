#include "formattable.h"

#include "formats/h264/h264count.h"
#include "formats/h264/h264structure.h"
#include "formats/hevc/hevccount.h"
#include "formats/hevc/hevcstructure.h"
#include "formats/mpeg2/mpeg2count.h"
#include "formats/mpeg2/mpeg2structure.h"
#include "formats/mpeg4/mpeg4structure.h"
#include "formats/startcodecount.h"
#include "formats/vc1/vc1structure.h"
#include "report/progressline.h"

#include <QObject>

namespace {

// The read block of the NAL unit formats (H.264, H.265) and of the others.
constexpr int nalReadBlock = 2 * 1024 * 1024;
constexpr int startCodeReadBlock = 1024 * 1024;
// The most unconsumed bytes before a count ends: 40 MiB for H.264 and H.265, 20 MiB for MPEG-2.
constexpr qint64 nalBufferCap = 40 * 1024 * 1024;
constexpr qint64 mpeg2BufferCap = 20 * 1024 * 1024;

constexpr FailureTexts pathInside{"Couldn't open %1 for frame parsing.",
                                  "Couldn't read %1 for frame parsing.", false};
constexpr FailureTexts pathAfter{QT_TRANSLATE_NOOP("QObject", "Couldn't open for frame parsing: %1"),
                                 QT_TRANSLATE_NOOP("QObject", "Couldn't read for frame parsing: %1"),
                                 true};

// In the order of StreamFormat, which is also the order the endings are tried in. The caps'
// message says 20MB whatever the cap is.
const std::array<FormatRow, 5> formats = {{
    {"h264", {".264", ".h264", ".avc"}, "analysing h.264 frame count of: ",
     {nalReadBlock, 5, nalBufferCap}, anyStartCode, 5, blocksAsStreamText, pathInside,
     startH264Count, startH264Structure},
    {"vc1", {".vc1", ".vc-1", nullptr}, "analysing vc-1 frame count of: ",
     {startCodeReadBlock, 4}, startCodeWith(0x0D), 4, blocksAsQtText, pathAfter,
     startFrameStartCodeCount, startVc1Structure},
    {"mpeg4", {".m4v", nullptr, nullptr}, "analysing mpeg-4 part 2 frame count of: ",
     {startCodeReadBlock, 4}, startCodeWith(0xB6), 4, blocksAsQtText, pathAfter,
     startFrameStartCodeCount, startMpeg4Structure},
    {"mpeg2", {".m2v", nullptr, nullptr}, "analysing mpeg-2 frame count of: ",
     {startCodeReadBlock, 6, mpeg2BufferCap, 0xB0}, startCodeWith(0xB5), 7, blocksAsStreamText,
     pathInside, startMpeg2Count, startMpeg2Structure},
    {"h265", {".265", ".h265", ".hevc"}, "analysing h.265 frame count of: ",
     {nalReadBlock, 6, nalBufferCap}, anyStartCode, 6, blocksAsStreamText, pathInside,
     startHevcCount, startHevcStructure},
}};

bool hasEnding(const QString &path, const FormatRow &format)
{
    for (const char *ending : format.endings) {
        if (ending && path.endsWith(QLatin1String(ending), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

const FormatRow &formatRow(StreamFormat format)
{
    return formats[size_t(format)];
}

const FormatRow *formatOfPath(const QString &path)
{
    for (const FormatRow &format : formats) {
        if (hasEnding(path, format))
            return &format;
    }
    return nullptr;
}
