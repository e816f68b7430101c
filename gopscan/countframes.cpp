#include "countframes.h"

#include "console.h"
#include "h264counter.h"
#include "mpeg2counter.h"
#include "startcodecounter.h"

namespace {

bool endsWithAny(const QString &path, std::initializer_list<const char *> endings)
{
    for (const char *ending : endings) {
        if (path.endsWith(QLatin1String(ending), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void announce(const char *text, const QString &path)
{
    printLine(QLatin1String(text) + path);
}

} // namespace

FrameCount countFrames(const QString &path, bool listElements, bool noProgress)
{
    if (endsWithAny(path, {".264", ".h264", ".avc"})) {
        announce("analysing h.264 frame count of: ", path);
        return countH264Frames(path, listElements, noProgress);
    }
    if (endsWithAny(path, {".vc1", ".vc-1"})) {
        announce("analysing vc-1 frame count of: ", path);
        return countStartCodeFrames(path, 1, noProgress);
    }
    if (endsWithAny(path, {".m4v"})) {
        announce("analysing mpeg-4 part 2 frame count of: ", path);
        return countStartCodeFrames(path, 2, noProgress);
    }
    if (endsWithAny(path, {".m2v"})) {
        announce("analysing mpeg-2 frame count of: ", path);
        return countMpeg2Frames(path, noProgress);
    }
    announce("Unsupported input: ", path);
    return {};
}
