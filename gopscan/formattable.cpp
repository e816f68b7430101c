#include "formattable.h"

#include "h264counter.h"
#include "hevccounter.h"
#include "mpeg2counter.h"
#include "progressline.h"
#include "startcodecounter.h"

#include <QObject>

namespace {

constexpr int twoMiB = 2097152;
constexpr int oneMiB = 1048576;

constexpr FailureTexts pathInside{"Couldn't open %1 for frame parsing.",
                                  "Couldn't read %1 for frame parsing.", false};
constexpr FailureTexts pathAfter{QT_TRANSLATE_NOOP("QObject", "Couldn't open for frame parsing: %1"),
                                 QT_TRANSLATE_NOOP("QObject", "Couldn't read for frame parsing: %1"),
                                 true};

// In the order of StreamFormat, which is also the order the endings are tried in. The cap of
// 41,943,040 bytes is 40 MiB, although its message says 20MB.
const std::array<FrameFormat, 5> formats = {{
    {{".264", ".h264", ".avc"}, "analysing h.264 frame count of: ",
     {twoMiB, 5, 41943040}, anyStartCode, 5, blocksAsStreamText, pathInside, startH264Count},
    {{".vc1", ".vc-1", nullptr}, "analysing vc-1 frame count of: ",
     {oneMiB, 4}, startCodeWith(0x0D), 4, blocksAsQtText, pathAfter, startFrameStartCodeCount},
    {{".m4v", nullptr, nullptr}, "analysing mpeg-4 part 2 frame count of: ",
     {oneMiB, 4}, startCodeWith(0xB6), 4, blocksAsQtText, pathAfter, startFrameStartCodeCount},
    {{".m2v", nullptr, nullptr}, "analysing mpeg-2 frame count of: ",
     {oneMiB, 6, 20971520}, startCodeWith(0xB5), 7, blocksAsStreamText, pathInside,
     startMpeg2Count},
    {{".265", ".h265", ".hevc"}, "analysing h.265 frame count of: ",
     {twoMiB, 6, 41943040}, anyStartCode, 6, blocksAsStreamText, pathInside, startHevcCount},
}};

bool hasEnding(const QString &path, const FrameFormat &format)
{
    for (const char *ending : format.endings) {
        if (ending && path.endsWith(QLatin1String(ending), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

const FrameFormat &frameFormat(StreamFormat format)
{
    return formats[size_t(format)];
}

const FrameFormat *formatOfPath(const QString &path)
{
    for (const FrameFormat &format : formats) {
        if (hasEnding(path, format))
            return &format;
    }
    return nullptr;
}
