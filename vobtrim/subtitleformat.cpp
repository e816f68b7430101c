#include "subtitleformat.h"

#include "output/inputfile.h"
#include "pgs/pgsformat.h"
#include "text/ass.h"
#include "text/srt.h"
#include "text/webvtt.h"

#include <iterator>

namespace {

// A new format is one row here and one folder beside vobsub/.
const SubtitleFormat formats[] = {
    {".idx", true, maxIndexFileSize, nullptr},
    {".srt", false, maxTextFileSize, prepareSrtCut},
    {".ass", false, maxTextFileSize, prepareAssCut},
    {".ssa", false, maxTextFileSize, prepareAssCut},
    {".vtt", false, maxTextFileSize, prepareWebVttCut},
    {".sup", false, maxPgsFileSize, preparePgsCut},
};

} // namespace

const SubtitleFormat *subtitleFormatOf(const QString &path)
{
    for (const SubtitleFormat &format : formats) {
        if (path.endsWith(QLatin1String(format.ending), Qt::CaseInsensitive))
            return &format;
    }
    return nullptr;
}
