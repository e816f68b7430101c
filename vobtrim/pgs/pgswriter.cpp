#include "pgs/pgswriter.h"

#include "pgs/segments.h"

#include <QIODevice>

namespace pgs {

namespace {

// Output is gathered up to this size, then written in one call; a set that doesn't fit
// whole is read segment by segment. Large enough that calls stay few, small enough that the
// buffer's pages, each a page fault when first touched, stay few.
constexpr int blockSize = 1 << 18;

class StreamWriter
{
public:
    StreamWriter(QIODevice &input, QIODevice &output)
        : input(input)
        , output(output)
    {
        // Reserved: emptying the buffer keeps its memory.
        buffer.reserve(blockSize + 2 * 65536);
    }

    // Input sets written as they stood but for their times, whose bytes follow each other in
    // the input and fit in a block: one read, then only their times rewritten in place.
    bool writeFollowing(const QVector<DisplaySet> &sets, const OutputSet *hows, int count);
    // An input set that becomes an epoch start, or one larger than a block.
    bool writeSet(const DisplaySet &set, const OutputSet &how);
    bool writeClearing(const DisplaySet &subtitle, const OutputSet &how);
    bool finish() { return ok && flush(); }

private:
    void header(quint8 type, quint32 pts, quint32 dts, int size)
    {
        SegmentHeader segment;
        segment.pts = pts;
        segment.dts = dts;
        segment.type = type;
        segment.size = quint16(size);
        buffer += segmentHeaderBytes(segment);
    }
    // Input bytes appended to the buffer, read straight into it.
    void copy(qint64 offset, int size)
    {
        const int at = buffer.size();
        buffer.resize(at + size);
        if (!ok || (input.pos() != offset && !input.seek(offset)) || input.read(buffer.data() + at, size) != size)
            ok = false;
    }
    // The segment's payload, as the input holds it.
    void payload(const SegmentRef &segment) { copy(segment.offset + segmentHeaderSize, segment.size); }
    void movedSegment(const SegmentRef &segment, qint64 shift)
    {
        const qint64 pts = movedPts(segment.pts, shift);
        header(segment.type, quint32(pts), quint32(movedDts(segment.dts, shift, pts)), segment.size);
        payload(segment);
    }
    void windows(const QByteArray &records, quint32 pts, quint32 dts)
    {
        header(WindowDefinition, pts, dts, 1 + records.size());
        buffer += char(records.size() / wds::windowSize);
        buffer += records;
    }
    bool flush()
    {
        if (!ok)
            return false;
        if (!buffer.isEmpty() && output.write(buffer) != buffer.size())
            ok = false;
        buffer.resize(0);
        return ok;
    }
    bool flushWhenFull() { return buffer.size() < blockSize || flush(); }

    QIODevice &input;
    QIODevice &output;
    QByteArray buffer;
    bool ok = true;
};

bool StreamWriter::writeFollowing(const QVector<DisplaySet> &sets, const OutputSet *hows, int count)
{
    const qint64 begin = sets.at(hows[0].set).offset();
    const qint64 size = sets.at(hows[count - 1].set).segments.last().end() - begin;
    if (buffer.size() + size > buffer.capacity() && !flush())
        return false;
    const int at = buffer.size();
    copy(begin, int(size));
    for (int i = 0; i < count; ++i) {
        for (const SegmentRef &segment : sets.at(hows[i].set).segments) {
            char *header = buffer.data() + at + (segment.offset - begin);
            const qint64 pts = movedPts(segment.pts, hows[i].shift);
            putU32(header + 2, quint32(pts));
            putU32(header + 6, quint32(movedDts(segment.dts, hows[i].shift, pts)));
        }
    }
    return ok && flushWhenFull();
}

bool StreamWriter::writeSet(const DisplaySet &set, const OutputSet &how)
{
    if (!how.becomesEpochStart) {
        for (const SegmentRef &segment : set.segments)
            movedSegment(segment, how.shift);
        return ok && flushWhenFull();
    }
    // A new epoch: the decoder starts empty, so the set defines all it and its run show.
    QByteArray composition = set.composition;
    composition[pcs::compositionState] = char((quint8(composition.at(pcs::compositionState)) & ~compositionStateMask) | EpochStart);
    composition[pcs::paletteUpdate] = char(quint8(composition.at(pcs::paletteUpdate)) & ~paletteUpdateFlag);
    header(PresentationComposition, how.pts, how.dts, composition.size());
    buffer += composition;
    const QByteArray records = set.windows + how.carriedWindows;
    if (!records.isEmpty())
        windows(records, how.pts, how.dts);
    for (const SegmentRef &segment : how.carriedSegments) {
        header(segment.type, how.pts, how.dts, segment.size);
        payload(segment);
    }
    for (int i = 1; i < set.segments.size(); ++i) {
        if (set.segments.at(i).type != WindowDefinition)
            movedSegment(set.segments.at(i), how.shift);
    }
    return ok && flushWhenFull();
}

bool StreamWriter::writeClearing(const DisplaySet &subtitle, const OutputSet &how)
{
    QByteArray composition = subtitle.composition.left(pcs::fixedSize);
    putU16(composition.data() + pcs::compositionNumber, quint16(u16At(composition.constData() + pcs::compositionNumber) + 1));
    composition[pcs::compositionState] = char(NormalCase);
    composition[pcs::paletteUpdate] = 0;
    composition[pcs::objectCount] = 0;
    header(PresentationComposition, how.pts, how.dts, composition.size());
    buffer += composition;
    QByteArray records;
    for (const WindowUse &window : subtitle.windowUses)
        records += window.record;
    if (!records.isEmpty())
        windows(records, how.pts, how.dts);
    header(EndOfDisplaySet, how.pts, how.dts, 0);
    return flushWhenFull();
}

bool isCopiedAsItStood(const OutputSet &how)
{
    return how.kind == OutputSet::InputSet && !how.becomesEpochStart;
}

// How many output sets from first on are copied as they stood, each right after the one
// before it in the input, within one block: 0 when the first is no such set or alone too large.
int followingRunLength(const QVector<DisplaySet> &sets, const QVector<OutputSet> &outputs, int first)
{
    const qint64 begin = sets.at(outputs.at(first).set).offset();
    qint64 end = begin;
    int count = 0;
    for (int at = first; at < outputs.size() && isCopiedAsItStood(outputs.at(at)); ++at) {
        const DisplaySet &set = sets.at(outputs.at(at).set);
        if (set.offset() != end || set.segments.last().end() - begin > blockSize)
            break;
        end = set.segments.last().end();
        ++count;
    }
    return count;
}

} // namespace

bool writePgsCut(QIODevice &input, const QVector<DisplaySet> &sets, const PgsCut &cut, QIODevice &output)
{
    StreamWriter writer(input, output);
    for (int at = 0; at < cut.sets.size();) {
        const OutputSet &how = cut.sets.at(at);
        const DisplaySet &set = sets.at(how.set);
        // Kept sets mostly follow each other in the input: read together, not set by set.
        const int run = followingRunLength(sets, cut.sets, at);
        bool written;
        if (run > 0)
            written = writer.writeFollowing(sets, cut.sets.constData() + at, run);
        else if (how.kind == OutputSet::InputSet)
            written = writer.writeSet(set, how);
        else
            written = writer.writeClearing(set, how);
        if (!written)
            return false;
        at += qMax(run, 1);
    }
    return writer.finish();
}

} // namespace pgs
