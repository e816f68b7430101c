// The table of containers Gopscan reads the video of, and how a path chooses its row.
#pragma once

#include "demuxer.h"

#include <QString>

#include <array>
#include <memory>

struct ContainerFormat
{
    std::array<const char *, 4> endings; // any letter case; unused entries are null
    std::unique_ptr<Demuxer> (*startDemuxer)();
};

// The row one of whose endings the path has; null when none has.
const ContainerFormat *containerOfPath(const QString &path);
