/*
 * Gathers one subtitle by walking a PackWalk from an index position, and reports its substream,
 * its byte size and any fault. The pack there must hold a subtitle packet with a PTS, whose
 * leading word gives the size. Packs that carry packets of that substream are counted whole until
 * their data reaches the size. Packs of other streams are skipped.
 */
#include "vobsub/subtitlegather.h"

namespace {

GatheredSubtitle::Fault faultOf(PackWalk::Step step)
{
    switch (step) {
    case PackWalk::Item:
        return GatheredSubtitle::None;
    case PackWalk::EndOfData:
    case PackWalk::PastEnd:
        // End of data where an item is expected counts as running past the end.
        return GatheredSubtitle::PastEnd;
    case PackWalk::Unparsable:
        return GatheredSubtitle::Unparsable;
    case PackWalk::ReadFailed:
        return GatheredSubtitle::ReadFailed;
    }
    // Reached only for a step outside the listed ones, which is treated as unparsable.
    return GatheredSubtitle::Unparsable;
}

GatheredSubtitle failed(GatheredSubtitle::Fault fault)
{
    GatheredSubtitle result;
    result.fault = fault;
    return result;
}

} // namespace

GatheredSubtitle gatherSubtitle(PackWalk &walk, qint64 position,
                                const std::function<void(qint64 begin, qint64 end)> &onPack)
{
    StreamItem item;
    walk.seek(position);
    PackWalk::Step step = walk.next(item);
    if (step == PackWalk::ReadFailed)
        return failed(GatheredSubtitle::ReadFailed);
    // The position must start a pack header. Otherwise it holds no subtitle.
    if (step != PackWalk::Item || item.kind != StreamItem::PackHeader)
        return failed(GatheredSubtitle::NoSubtitle);

    // The first subtitle packet with a PTS in this pack starts the subtitle.
    for (;;) {
        step = walk.next(item);
        if (step == PackWalk::ReadFailed)
            return failed(GatheredSubtitle::ReadFailed);
        // The search stays inside the first pack. Reaching the next pack header or the end first
        // means no subtitle starts here.
        if (step != PackWalk::Item || item.kind == StreamItem::PackHeader)
            return failed(GatheredSubtitle::NoSubtitle);
        if (item.isSubtitlePacket() && item.hasPts)
            break;
    }
    // A negative leading word means the size could not be read from the packet.
    if (item.leadingWord < 0)
        return failed(GatheredSubtitle::NoSubtitle);

    GatheredSubtitle result;
    result.substreamId = item.substreamId;
    const qint64 subtitleSize = item.leadingWord;
    qint64 gathered = item.dataSize();
    qint64 packStart = position;
    // The first pack always belongs to the subtitle, because it holds the starting packet.
    bool ownPack = true;
    // Goes on to the end of the pack in which the size is reached: packs are kept whole.
    for (;;) {
        step = walk.next(item);
        const bool packEnds = step == PackWalk::EndOfData || (step == PackWalk::Item && item.kind == StreamItem::PackHeader);
        if (!packEnds && step != PackWalk::Item) {
            result.fault = faultOf(step);
            return result;
        }
        if (packEnds) {
            // The pack ends where the next pack header starts, or at the end of the data.
            const qint64 packEnd = step == PackWalk::Item ? item.start : walk.size();
            // Packs with no packet of this substream, such as packs of other streams in between,
            // add nothing to the size.
            if (ownPack) {
                result.size += packEnd - packStart;
                if (onPack)
                    onPack(packStart, packEnd);
            }
            // The size is checked only after the current pack is counted, so the pack that
            // completes the subtitle is kept whole. Example: size 3000, first pack 2000 bytes of
            // data, a foreign pack, then a pack with 1000 bytes. The result sums the first and
            // third packs.
            if (gathered >= subtitleSize)
                return result;
            if (step == PackWalk::EndOfData) {
                result.fault = GatheredSubtitle::PastEnd;
                return result;
            }
            packStart = item.start;
            // The next pack is not counted until a packet of the substream shows up in it.
            ownPack = false;
        } else if (item.isSubtitlePacket() && item.substreamId == result.substreamId) {
            // The next subtitle of the substream begins: this one had to be complete.
            if (item.hasPts && gathered < subtitleSize) {
                result.fault = GatheredSubtitle::NoSubtitle;
                return result;
            }
            ownPack = true;
            gathered += item.dataSize();
        }
    }
}
