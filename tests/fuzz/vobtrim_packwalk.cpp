// Fuzz target: walking a .sub pack by pack, gathering subtitles and copying them.
// An input is four positions (2 bytes each, big-endian), then the .sub bytes. Checked:
//  - a walk from 0 and from each position reads items that follow each other exactly and
//    stay inside the .sub, and an item it can't read leaves it where it stood;
//  - gathering from each position hands over packs whose ranges ascend, the first at the
//    position, each inside the .sub, adding up to its size; measuring gives the same;
//  - the positions as one index, walked at once as stage 2 does: an entry that doesn't
//    gather on its own is refused, or one before it in .sub order; when the walk refuses
//    none, each entry measures what it gathers, and copying writes each position's copy
//    once, in line order, exactly the gathered bytes, never more bytes than the .sub's;
//    the walk reads no more items than a walk from 0 and one from each position do;
//  - a read window with a small block gives the .sub's bytes wherever it is loaded.
#include "fuzzsupport.h"
#include "vobsub/blocksizes.h"
#include "vobsub/indexcheck.h"
#include "vobsub/indexrecords.h"
#include "vobsub/packwalk.h"
#include "vobsub/readwindow.h"
#include "vobsub/trackbytrackcopy.h"
#include "vobsub/subtitlegather.h"
#include "vobsub/subtitlewalk.h"

#include <QBuffer>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr int positionCount = 4;

// A read-only device over the bytes, as the tools open a .sub.
class SubDevice : public QBuffer
{
public:
    explicit SubDevice(const QByteArray &bytes)
    {
        setData(bytes);
        open(QIODevice::ReadOnly);
    }
};

QByteArray numbers(qint64 a, qint64 b)
{
    return QByteArray::number(a) + " " + QByteArray::number(b);
}

// The items a walk from start reads.
qint64 checkWalkFrom(const QByteArray &sub, qint64 start)
{
    SubDevice device(sub);
    PackWalk walk(device, walkBlockSize);
    walk.seek(start);
    StreamItem item;
    for (;;) {
        const qint64 at = walk.position();
        const PackWalk::Step step = walk.next(item);
        if (step != PackWalk::Item) {
            if (walk.position() != at)
                reportFinding("a walk that read no item moved from", numbers(at, walk.position()));
            if (step == PackWalk::ReadFailed || (step == PackWalk::EndOfData && at < sub.size()))
                reportFinding("a walk ended early or failed to read at", numbers(at, step));
            return walk.itemsRead();
        }
        if (item.start != at || item.end <= item.start || item.end > sub.size() || walk.position() != item.end)
            reportFinding("an item doesn't follow the last or leaves the .sub", numbers(item.start, item.end));
        if (uchar(sub.at(int(at) + 3)) != item.streamId)
            reportFinding("an item's stream id isn't its fourth byte at", numbers(at, item.streamId));
        if (item.kind != StreamItem::Packet || item.streamId != privateStream1)
            continue;
        if (item.dataStart <= item.start || item.dataStart > item.end
            || uchar(sub.at(int(item.dataStart) - 1)) != item.substreamId)
            reportFinding("a packet's data doesn't follow its substream byte in it", numbers(item.start, item.dataStart));
        const int leadingWord = item.dataSize() >= 2 ? (uchar(sub.at(int(item.dataStart))) << 8)
                                                           | uchar(sub.at(int(item.dataStart) + 1))
                                                     : -1;
        if (item.leadingWord != leadingWord)
            reportFinding("a packet's leading word isn't its first two data bytes at", numbers(item.start, item.leadingWord));
    }
}

struct Gathered
{
    GatheredSubtitle subtitle;
    QByteArray bytes; // its packs' bytes, laid one after another
};

Gathered checkGatherAt(PackWalk &walk, const QByteArray &sub, qint64 position)
{
    Gathered gathered;
    qint64 previousEnd = position;
    qint64 sum = 0;
    bool first = true;
    gathered.subtitle = gatherSubtitle(walk, position, [&](qint64 begin, qint64 end) {
        if ((first && begin != position) || begin < previousEnd || end <= begin || end > sub.size())
            reportFinding("gathered packs don't ascend from the position inside the .sub", numbers(begin, end));
        first = false;
        previousEnd = end;
        sum += end - begin;
        gathered.bytes += sub.mid(int(begin), int(end - begin));
    });
    const GatheredSubtitle &subtitle = gathered.subtitle;
    if (subtitle.fault == GatheredSubtitle::ReadFailed)
        reportFinding("gathering from a buffer failed to read at", QByteArray::number(position));
    if (subtitle.fault != GatheredSubtitle::None)
        return gathered;
    if (sum != subtitle.size || sum == 0 || subtitle.substreamId < 0x20 || subtitle.substreamId > 0x3F)
        reportFinding("a gathered subtitle's size or substream isn't its packs'", numbers(sum, subtitle.size));

    const GatheredSubtitle measured = gatherSubtitle(walk, position, nullptr);
    if (measured.fault != subtitle.fault || measured.size != subtitle.size || measured.substreamId != subtitle.substreamId)
        reportFinding("measuring differs from gathering at", numbers(position, measured.size));
    return gathered;
}

// The positions as the entries of one index, walked and copied as a cut keeping them all.
void checkCollected(const QByteArray &sub, const QVector<qint64> &positions, const QVector<Gathered> &gathered,
                    qint64 itemsOfWalks)
{
    QString indexText;
    for (int i = 0; i < positions.size(); ++i)
        indexText += QStringLiteral("timestamp: 00:00:0%1:000, filepos: %2\n").arg(i).arg(filePositionText(positions.at(i)));
    SubDevice device(sub);
    IndexRecords records = readIndexRecords(indexText);
    const WalkedSubtitles walked = walkSubtitles(records, device);
    if (walked.readFailed)
        reportFinding("walking an index over a buffer failed to read", QByteArray());
    if (walked.itemsRead > itemsOfWalks)
        reportFinding("the walk of an index read more items than walks from each position", numbers(walked.itemsRead, itemsOfWalks));
    if (walked.problem.kind != IndexProblem::None) {
        // Entries before the refused one in .sub order gather on their own.
        const int refused = walked.problem.lineNumber - 1;
        for (int i = 0; i < positions.size(); ++i) {
            const bool fails = gathered.at(i).subtitle.fault != GatheredSubtitle::None;
            const bool before = positions.at(i) < positions.at(refused) || (positions.at(i) == positions.at(refused) && i < refused);
            if (before && fails)
                reportFinding("walking an index refused another entry than the first that fails", walked.problem.text.toUtf8());
        }
        return;
    }
    QByteArray expected;
    QVector<qint64> copied;
    for (int i = 0; i < positions.size(); ++i) {
        if (gathered.at(i).subtitle.fault != GatheredSubtitle::None || records.entries.at(i).size != gathered.at(i).subtitle.size)
            reportFinding("a walked index measured an entry that gathers otherwise", records.lineAt(records.entries.at(i).line).toUtf8());
        if (!copied.contains(positions.at(i)))
            expected += gathered.at(i).bytes;
        copied.append(positions.at(i));
    }
    placeKeptEntries(records);
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    if (copySubtitleRuns(device, output, records, walked.runs) != ByteCopyResult::Copied || output.data() != expected)
        reportFinding("copying a walked index failed or wrote other bytes", QByteArray::number(output.size()));
    if (output.size() > sub.size())
        reportFinding("a cut .sub larger than the .sub", numbers(output.size(), sub.size()));
}

// Loads in a walk's pattern, steered by the bytes: forward in uneven steps, now and then
// back to a position, lengths up to one past the block.
void checkReadWindow(const QByteArray &sub, const QVector<qint64> &positions)
{
    constexpr int blockSize = 512;
    SubDevice device(sub);
    ReadWindow window(device, blockSize);
    const auto load = [&](qint64 position, int length) {
        const bool inside = length <= blockSize && position + length <= sub.size();
        if (window.load(position, length) != inside)
            reportFinding("a read window loads what it shouldn't or refuses what it should", numbers(position, length));
        if (inside && std::memcmp(window.data(position), sub.constData() + position, std::size_t(length)) != 0)
            reportFinding("a read window gives other bytes than the .sub's at", numbers(position, length));
    };
    int back = 0;
    for (qint64 position = 0; position <= sub.size();) {
        const int byte = position < sub.size() ? uchar(sub.at(int(position))) : 0;
        load(position, byte * 3 % (blockSize + 2));
        if (byte & 1)
            load(positions.at(back++ % positionCount), 14);
        position += 1 + byte * 4;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2 * positionCount)
        return 0;
    QVector<qint64> positions;
    for (int i = 0; i < positionCount; ++i)
        positions.append((data[2 * i] << 8) | data[2 * i + 1]);
    const QByteArray sub(reinterpret_cast<const char *>(data) + 2 * positionCount, int(size) - 2 * positionCount);

    qint64 itemsOfWalks = checkWalkFrom(sub, 0);
    SubDevice device(sub);
    PackWalk walk(device, walkBlockSize);
    QVector<Gathered> gathered;
    for (const qint64 position : qAsConst(positions)) {
        itemsOfWalks += checkWalkFrom(sub, position);
        gathered.append(checkGatherAt(walk, sub, position));
    }
    checkCollected(sub, positions, gathered, itemsOfWalks);
    checkReadWindow(sub, positions);
    return 0;
}
