// Gathering one subtitle of a .sub from its index position: the pack there
// must hold a subtitle packet (private stream 1, substream 0x20 to 0x3F) with a
// PTS; the first two bytes after its substream byte give the subtitle's size.
// From there on, the packs holding packets of that substream belong to the
// subtitle, whole, until their data reaches that size; packs of other streams
// in between are passed over. The subtitle ends before the next packet of its
// substream with a PTS (the next subtitle): reaching one before the size is
// complete means the position holds no subtitle, so gathering never walks past
// the next subtitle of the substream. The stage 2 walk (subtitlewalk.h)
// gathers every subtitle so at once; this gathers one on its own.
#pragma once

#include "vobsub/packwalk.h"

#include <functional>

struct GatheredSubtitle
{
    enum Fault {
        None,
        NoSubtitle, // the position starts no pack holding a subtitle packet with a PTS,
                    // or the next subtitle of its substream begins before its size is complete
        PastEnd,    // the subtitle, a pack or a packet runs past the end of the .sub
        Unparsable, // a pack or packet on the way doesn't parse
        ReadFailed  // the device failed to read
    };
    Fault fault = None;
    int substreamId = -1;
    qint64 size = 0; // the bytes of the subtitle's packs
};

// Every pack of the subtitle goes to onPack as the byte range [begin, end) of
// the input, in file order (onPack may be empty: then the subtitle is only
// measured). The walk's position afterwards is
// unspecified.
GatheredSubtitle gatherSubtitle(PackWalk &walk, qint64 position,
                                const std::function<void(qint64 begin, qint64 end)> &onPack);
