#include "vobsub/subtitlewalk.h"

#include "vobsub/blocksizes.h"
#include "vobsub/packwalk.h"
#include "vobsub/subtitlegather.h"

#include <algorithm>
#include <vector>

namespace {

// One subtitle, as the entries at one position point at it.
struct DistinctSubtitle
{
    qint64 position = 0;
    qint64 size = 0;
    int firstEntry = 0; // its first entry in line order: the one a refusal names
    bool kept = false;  // some entry of it is kept: its packs are remembered
};

// A subtitle being gathered while the walk passes its packs.
struct OpenSubtitle
{
    int index = 0; // in subtitles
    bool started = false;   // its first subtitle packet with a PTS was read
    int substreamId = -1;
    qint64 subtitleSize = 0; // the size its first packet gives
    qint64 gathered = 0;     // data of its substream's packets so far
    bool ownPack = true;     // the pack being walked holds a packet of it (the first pack always)
    int lastRun = -1;        // its last run in the walk's runs, to join the next pack to
};

class SubtitleWalker
{
public:
    SubtitleWalker(IndexRecords &records, QIODevice &sub)
        : records(records)
        , sub(sub)
        , walk(sub, walkBlockSize)
    {
    }

    WalkedSubtitles run();

private:
    void makeDistinctSubtitles();
    bool settled() const { return firstFailed >= 0 && (open.empty() || open.front().index > firstFailed); }
    void fail(int index) { firstFailed = firstFailed < 0 ? index : qMin(firstFailed, index); }
    void finish(const OpenSubtitle &subtitle, qint64 size) { subtitles[subtitle.index].size = size; }
    void endPack(qint64 packEnd, bool endOfData);
    void passItem(const StreamItem &item);
    bool measureOnItsOwn(int index);
    void addRun(QVector<PackRun> &to, int &lastRun, int index, qint64 begin, qint64 end);

    IndexRecords &records;
    QIODevice &sub;
    PackWalk walk;
    QVector<DistinctSubtitle> subtitles; // by position
    std::vector<OpenSubtitle> open; // in the order they started, so by position
    QVector<qint64> sizes;      // of the open subtitles' packs so far, by index
    WalkedSubtitles result;
    QVector<PackRun> ownRuns;   // of the entries measured on their own
    int firstMeasuredAlone = -1;
    int firstFailed = -1;
    qint64 packStart = -1;
};

void SubtitleWalker::makeDistinctSubtitles()
{
    // The entries by position, those at one position in line order. The sort
    // compares pairs side by side instead of reaching into the records; a
    // merge sort, as each track's entries mostly come in position order.
    struct Place
    {
        qint64 position;
        int entry;
    };
    std::vector<Place> order(std::size_t(records.entries.size()));
    for (int i = 0; i < records.entries.size(); ++i)
        order[std::size_t(i)] = Place{records.entries.at(i).entry.position, i};
    std::stable_sort(order.begin(), order.end(),
                     [](const Place &a, const Place &b) { return a.position < b.position; });
    subtitles.reserve(records.entries.size());
    for (const Place &place : order) {
        const int i = place.entry;
        EntryRecord &record = records.entries[i];
        if (subtitles.isEmpty() || subtitles.last().position != record.entry.position) {
            DistinctSubtitle subtitle;
            subtitle.position = record.entry.position;
            subtitle.firstEntry = i;
            subtitles.append(subtitle);
        }
        record.subtitle = subtitles.size() - 1;
        subtitles.last().kept = subtitles.last().kept || record.kept;
    }
    records.subtitleCount = subtitles.size();
    sizes.fill(0, subtitles.size());
}

void SubtitleWalker::addRun(QVector<PackRun> &to, int &lastRun, int index, qint64 begin, qint64 end)
{
    if (lastRun >= 0 && to.at(lastRun).end == begin) {
        to[lastRun].end = end;
        return;
    }
    lastRun = to.size();
    to.append(PackRun{begin, end, index});
}

void SubtitleWalker::endPack(qint64 packEnd, bool endOfData)
{
    // A pack belongs to one subtitle: the one that started first keeps it.
    bool claimed = false;
    for (std::size_t i = 0; i < open.size();) {
        OpenSubtitle &subtitle = open[i];
        bool failed = !subtitle.started;
        if (!failed && subtitle.ownPack) {
            failed = claimed;
            claimed = true;
            if (!failed) {
                sizes[subtitle.index] += packEnd - packStart;
                if (subtitles.at(subtitle.index).kept)
                    addRun(result.runs, subtitle.lastRun, subtitle.index, packStart, packEnd);
            }
        }
        if (!failed && subtitle.gathered >= subtitle.subtitleSize) {
            finish(subtitle, sizes.at(subtitle.index));
            open.erase(open.begin() + i);
            continue;
        }
        if (failed || endOfData) {
            fail(subtitle.index);
            open.erase(open.begin() + i);
            continue;
        }
        subtitle.ownPack = false;
        ++i;
    }
}

void SubtitleWalker::passItem(const StreamItem &item)
{
    const bool subtitlePacket = item.isSubtitlePacket();
    for (std::size_t i = 0; i < open.size();) {
        OpenSubtitle &subtitle = open[i];
        if (!subtitle.started) {
            // The first subtitle packet with a PTS in its first pack starts it.
            if (subtitlePacket && item.hasPts) {
                if (item.leadingWord < 0) {
                    fail(subtitle.index);
                    open.erase(open.begin() + i);
                    continue;
                }
                subtitle.started = true;
                subtitle.substreamId = item.substreamId;
                subtitle.subtitleSize = item.leadingWord;
                subtitle.gathered = item.dataSize();
            }
        } else if (subtitlePacket && item.substreamId == subtitle.substreamId) {
            // The next subtitle of the substream begins: this one had to be complete.
            if (item.hasPts && subtitle.gathered < subtitle.subtitleSize) {
                fail(subtitle.index);
                open.erase(open.begin() + i);
                continue;
            }
            subtitle.ownPack = true;
            subtitle.gathered += item.dataSize();
        }
        ++i;
    }
}

bool SubtitleWalker::measureOnItsOwn(int index)
{
    // A second walk: the position lies inside an item of the running one.
    PackWalk ownWalk(sub, walkBlockSize);
    int lastRun = -1;
    const bool kept = subtitles.at(index).kept;
    const GatheredSubtitle subtitle = gatherSubtitle(ownWalk, subtitles.at(index).position,
                                                     [&](qint64 begin, qint64 end) {
                                                         if (kept)
                                                             addRun(ownRuns, lastRun, index, begin, end);
                                                     });
    result.itemsRead += ownWalk.itemsRead();
    if (subtitle.fault == GatheredSubtitle::ReadFailed)
        return false;
    if (subtitle.fault != GatheredSubtitle::None) {
        fail(index);
        return true;
    }
    if (firstMeasuredAlone < 0)
        firstMeasuredAlone = index;
    subtitles[index].size = subtitle.size;
    return true;
}

WalkedSubtitles SubtitleWalker::run()
{
    makeDistinctSubtitles();
    int next = 0; // the next subtitle to start
    while (!settled()) {
        if (open.empty()) {
            if (next == subtitles.size())
                break;
            // Nothing is being gathered: straight to the next subtitle.
            if (subtitles.at(next).position > walk.position())
                walk.seek(subtitles.at(next).position);
        }
        const qint64 at = walk.position();
        while (next < subtitles.size() && subtitles.at(next).position < at && !settled()) {
            if (!measureOnItsOwn(next++)) {
                result.readFailed = true;
                break;
            }
        }
        if (result.readFailed || settled())
            break;
        if (open.empty() && (next == subtitles.size() || subtitles.at(next).position != at))
            continue;
        const int firstHere = next;
        while (next < subtitles.size() && subtitles.at(next).position == at)
            ++next;
        StreamItem item;
        const PackWalk::Step step = walk.next(item);
        if (step == PackWalk::ReadFailed) {
            result.readFailed = true;
            break;
        }
        if (step == PackWalk::PastEnd || step == PackWalk::Unparsable) {
            // Nothing can be walked past this item: whatever is open or starts here fails.
            for (const OpenSubtitle &subtitle : open)
                fail(subtitle.index);
            open.clear();
            for (int index = firstHere; index < next; ++index)
                fail(index);
            continue;
        }
        const bool packHeader = step == PackWalk::Item && item.kind == StreamItem::PackHeader;
        if (packHeader || step == PackWalk::EndOfData) {
            if (!open.empty())
                endPack(at, step == PackWalk::EndOfData);
            packStart = at;
            for (int index = firstHere; index < next; ++index) {
                if (packHeader) {
                    OpenSubtitle subtitle;
                    subtitle.index = index;
                    open.push_back(subtitle);
                } else {
                    fail(index);
                }
            }
            continue;
        }
        // A packet or end code: no subtitle starts here.
        for (int index = firstHere; index < next; ++index)
            fail(index);
        passItem(item);
    }
    result.itemsRead += walk.itemsRead();
    if (result.readFailed)
        return result;
    // Subtitles measured on their own may share bytes with others: together
    // the kept ones may not make the cut .sub larger than the .sub.
    if (firstFailed < 0 && firstMeasuredAlone >= 0) {
        qint64 total = 0;
        for (const DistinctSubtitle &subtitle : qAsConst(subtitles))
            total += subtitle.kept ? subtitle.size : 0;
        if (total > walk.size())
            firstFailed = firstMeasuredAlone;
    }
    if (firstFailed >= 0) {
        const EntryRecord &record = records.entries.at(subtitles.at(firstFailed).firstEntry);
        result.problem = indexProblemAt(IndexProblem::NoSubtitle, record.line, records.lineView(record.line));
        result.runs.clear();
        return result;
    }
    for (EntryRecord &record : records.entries)
        record.size = subtitles.at(record.subtitle).size;
    if (!ownRuns.isEmpty()) {
        result.runs += ownRuns;
        std::stable_sort(result.runs.begin(), result.runs.end(),
                         [](const PackRun &a, const PackRun &b) { return a.begin < b.begin; });
    }
    return result;
}

} // namespace

WalkedSubtitles walkSubtitles(IndexRecords &records, QIODevice &sub)
{
    return SubtitleWalker(records, sub).run();
}
