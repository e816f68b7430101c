#include "vobsub/subtitlewalk.h"

#include "vobsub/blocksizes.h"
#include "vobsub/packwalk.h"
#include "vobsub/subtitlegather.h"

#include <algorithm>
#include <vector>

namespace {

// One subtitle, as the entries at one position point at it.
struct Copy
{
    qint64 position = 0;
    qint64 size = 0;
    int firstEntry = 0; // its first entry in line order: the one a refusal names
    bool kept = false;  // some entry of it is kept: its packs are remembered
};

// A subtitle being gathered while the walk passes its packs.
struct OpenSubtitle
{
    int copy = 0;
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
    void makeCopies();
    bool settled() const { return firstFailed >= 0 && (open.empty() || open.front().copy > firstFailed); }
    void fail(int copy) { firstFailed = firstFailed < 0 ? copy : qMin(firstFailed, copy); }
    void finish(const OpenSubtitle &subtitle, qint64 size) { copies[subtitle.copy].size = size; }
    void endPack(qint64 packEnd, bool endOfData);
    void passItem(const StreamItem &item);
    bool measureOnItsOwn(int copy);
    void addRun(QVector<PackRun> &to, int &lastRun, int copy, qint64 begin, qint64 end);

    IndexRecords &records;
    QIODevice &sub;
    PackWalk walk;
    QVector<Copy> copies; // by position
    std::vector<OpenSubtitle> open; // in the order they started, so by position
    QVector<qint64> sizes;      // of the open subtitles' packs so far, by copy
    WalkedSubtitles result;
    QVector<PackRun> ownRuns;   // of the entries measured on their own
    int firstMeasuredAlone = -1;
    int firstFailed = -1;
    qint64 packStart = -1;
};

void SubtitleWalker::makeCopies()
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
    copies.reserve(records.entries.size());
    for (const Place &place : order) {
        const int i = place.entry;
        EntryRecord &record = records.entries[i];
        if (copies.isEmpty() || copies.last().position != record.entry.position) {
            Copy copy;
            copy.position = record.entry.position;
            copy.firstEntry = i;
            copies.append(copy);
        }
        record.copy = copies.size() - 1;
        copies.last().kept = copies.last().kept || record.kept;
    }
    records.copies = copies.size();
    sizes.fill(0, copies.size());
}

void SubtitleWalker::addRun(QVector<PackRun> &to, int &lastRun, int copy, qint64 begin, qint64 end)
{
    if (lastRun >= 0 && to.at(lastRun).end == begin) {
        to[lastRun].end = end;
        return;
    }
    lastRun = to.size();
    to.append(PackRun{begin, end, copy});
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
                sizes[subtitle.copy] += packEnd - packStart;
                if (copies.at(subtitle.copy).kept)
                    addRun(result.runs, subtitle.lastRun, subtitle.copy, packStart, packEnd);
            }
        }
        if (!failed && subtitle.gathered >= subtitle.subtitleSize) {
            finish(subtitle, sizes.at(subtitle.copy));
            open.erase(open.begin() + i);
            continue;
        }
        if (failed || endOfData) {
            fail(subtitle.copy);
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
                    fail(subtitle.copy);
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
                fail(subtitle.copy);
                open.erase(open.begin() + i);
                continue;
            }
            subtitle.ownPack = true;
            subtitle.gathered += item.dataSize();
        }
        ++i;
    }
}

bool SubtitleWalker::measureOnItsOwn(int copy)
{
    // A second walk: the position lies inside an item of the running one.
    PackWalk ownWalk(sub, walkBlockSize);
    int lastRun = -1;
    const bool kept = copies.at(copy).kept;
    const GatheredSubtitle subtitle = gatherSubtitle(ownWalk, copies.at(copy).position,
                                                     [&](qint64 begin, qint64 end) {
                                                         if (kept)
                                                             addRun(ownRuns, lastRun, copy, begin, end);
                                                     });
    result.itemsRead += ownWalk.itemsRead();
    if (subtitle.fault == GatheredSubtitle::ReadFailed)
        return false;
    if (subtitle.fault != GatheredSubtitle::None) {
        fail(copy);
        return true;
    }
    if (firstMeasuredAlone < 0)
        firstMeasuredAlone = copy;
    copies[copy].size = subtitle.size;
    return true;
}

WalkedSubtitles SubtitleWalker::run()
{
    makeCopies();
    int next = 0; // the next copy to start
    while (!settled()) {
        if (open.empty()) {
            if (next == copies.size())
                break;
            // Nothing is being gathered: straight to the next subtitle.
            if (copies.at(next).position > walk.position())
                walk.seek(copies.at(next).position);
        }
        const qint64 at = walk.position();
        while (next < copies.size() && copies.at(next).position < at && !settled()) {
            if (!measureOnItsOwn(next++)) {
                result.readFailed = true;
                break;
            }
        }
        if (result.readFailed || settled())
            break;
        if (open.empty() && (next == copies.size() || copies.at(next).position != at))
            continue;
        const int firstHere = next;
        while (next < copies.size() && copies.at(next).position == at)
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
                fail(subtitle.copy);
            open.clear();
            for (int copy = firstHere; copy < next; ++copy)
                fail(copy);
            continue;
        }
        const bool packHeader = step == PackWalk::Item && item.kind == StreamItem::PackHeader;
        if (packHeader || step == PackWalk::EndOfData) {
            if (!open.empty())
                endPack(at, step == PackWalk::EndOfData);
            packStart = at;
            for (int copy = firstHere; copy < next; ++copy) {
                if (packHeader) {
                    OpenSubtitle subtitle;
                    subtitle.copy = copy;
                    open.push_back(subtitle);
                } else {
                    fail(copy);
                }
            }
            continue;
        }
        // A packet or end code: no subtitle starts here.
        for (int copy = firstHere; copy < next; ++copy)
            fail(copy);
        passItem(item);
    }
    result.itemsRead += walk.itemsRead();
    if (result.readFailed)
        return result;
    // Subtitles measured on their own may share bytes with others: together
    // the kept ones may not make the cut .sub larger than the .sub.
    if (firstFailed < 0 && firstMeasuredAlone >= 0) {
        qint64 total = 0;
        for (const Copy &copy : qAsConst(copies))
            total += copy.kept ? copy.size : 0;
        if (total > walk.size())
            firstFailed = firstMeasuredAlone;
    }
    if (firstFailed >= 0) {
        const EntryRecord &record = records.entries.at(copies.at(firstFailed).firstEntry);
        result.problem = indexProblemAt(IndexProblem::NoSubtitle, record.line, records.lineView(record.line));
        result.runs.clear();
        return result;
    }
    for (EntryRecord &record : records.entries)
        record.size = copies.at(record.copy).size;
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
