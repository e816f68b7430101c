/*
 * Maps a file path to its container row by the ending of its name; each row holds its endings and
 * a function that makes a fresh demuxer for that format.
 */
#include "containertable.h"

#include "ps/psdemuxer.h"
#include "ts/tsdemuxer.h"

namespace {

template <typename Format>
std::unique_ptr<Demuxer> start()
{
    return std::make_unique<Format>();
}

// Transport streams of any packet size (the packets tell theirs), then program streams.
const std::array<ContainerFormat, 2> containers = {{
    {{".ts", ".m2ts", ".mts", nullptr}, start<TsDemuxer>},
    {{".mpg", ".mpeg", ".vob", ".m2p"}, start<PsDemuxer>},
}};

} // namespace

const ContainerFormat *containerOfPath(const QString &path)
{
    for (const ContainerFormat &container : containers) {
        for (const char *ending : container.endings) {
            // Rows are tried in table order, and the first match wins.
            if (ending && path.endsWith(QLatin1String(ending), Qt::CaseInsensitive))
                return &container;
        }
    }
    return nullptr;
}
