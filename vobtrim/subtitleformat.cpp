#include "subtitleformat.h"

#include "output/inputfile.h"
#include "pgs/pgsformat.h"

#include <iterator>

namespace {

// A new format is one row here and one folder beside vobsub/.
const SubtitleFormat formats[] = {
    {".idx", true, maxIndexFileSize, nullptr},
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
