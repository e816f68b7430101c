#include "pgs/pgswriter.h"

#include "pgs/segments.h"

#include <QIODevice>

#include <limits>

namespace pgs {

namespace {

// Output is gathered up to this size, then written in one call; a set that doesn't fit
// whole is read segment by segment. Large enough that calls stay few, small enough that the
// buffer's pages, each a page fault when first touched, stay few.
constexpr int blockSize = 1 << 18;

// An object fragment holding nothing past its id, version and sequence flags.
bool carriesNoData(const SegmentRef &fragment)
{
    return fragment.size <= ods::headerSize;
}

class StreamWriter
{
public:
    // Without input and output, it only counts, up to limit.
    StreamWriter(QIODevice *input, QIODevice *output, qint64 limit)
        : input(input)
        , output(output)
        , limit(limit)
    {
        // Reserved: emptying the buffer keeps its memory.
        buffer.reserve(blockSize + 2 * 65536);
    }

    // Input sets written as they stood but for their times, whose bytes follow each other in
    // the input and fit in a block: one read, then only their times rewritten in place.
    bool writeFollowing(const QVector<DisplaySet> &sets, const OutputSet *hows, int count);
    // A rewritten input set, or one larger than a block.
    bool writeSet(const PgsStream &stream, const DisplaySet &set, const OutputSet &how);
    bool writeClearing(const PgsStream &stream, const DisplaySet &subtitle, const OutputSet &how);
    bool finish() { return ok() && flush(); }

    qint64 written = 0;
    bool readFailed = false;
    bool writeFailed = false;

private:
    bool ok() const { return !readFailed && !writeFailed && written <= limit; }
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
        if (!input || !ok())
            return;
        if ((input->pos() != offset && !input->seek(offset)) || input->read(buffer.data() + at, size) != size)
            readFailed = true;
    }
    // The segment's payload, as the input holds it.
    void payload(const SegmentRef &segment) { copy(segment.offset + segmentHeaderSize, segment.size); }
    void movedSegment(const SegmentRef &segment, qint64 shift)
    {
        const qint64 pts = movedPts(segment.pts, shift);
        header(segment.type, quint32(pts), quint32(movedDts(segment.dts, shift, pts)), segment.size);
        payload(segment);
    }
    void carriedSegment(const SegmentRef &segment, const OutputSet &how)
    {
        header(segment.type, how.pts, how.dts, segment.size);
        payload(segment);
    }
    void carriedObject(const Definition &object, const OutputSet &how);
    void windows(const QByteArray &records, quint32 pts, quint32 dts)
    {
        header(WindowDefinition, pts, dts, 1 + records.size());
        buffer += char(records.size() / wds::windowSize);
        buffer += records;
    }
    bool flush()
    {
        written += buffer.size();
        if (ok() && output && !buffer.isEmpty() && output->write(buffer) != buffer.size())
            writeFailed = true;
        buffer.resize(0);
        return ok();
    }
    bool flushWhenFull() { return ok() && (buffer.size() < blockSize || flush()); }

    QIODevice *input;
    QIODevice *output;
    const qint64 limit;
    QByteArray buffer;
};

bool StreamWriter::writeFollowing(const QVector<DisplaySet> &sets, const OutputSet *hows, int count)
{
    const qint64 begin = sets.at(hows[0].set).offset();
    const qint64 size = sets.at(hows[count - 1].set).segments.last().end() - begin;
    if (buffer.size() + size > buffer.capacity() && !flush())
        return false;
    const int at = buffer.size();
    copy(begin, int(size));
    for (int i = 0; i < count && input && ok(); ++i) {
        for (const SegmentRef &segment : sets.at(hows[i].set).segments) {
            char *bytes = buffer.data() + at + (segment.offset - begin);
            SegmentHeader read;
            // The file changed since its headers were read.
            if (!readSegmentHeader(bytes, read) || read.type != segment.type || read.size != segment.size)
                readFailed = true;
            const qint64 pts = movedPts(segment.pts, hows[i].shift);
            putU32(bytes + 2, quint32(pts));
            putU32(bytes + 6, quint32(movedDts(segment.dts, hows[i].shift, pts)));
        }
    }
    return flushWhenFull();
}

// An object's fragments with those that hold nothing left out (but its first and last, whose
// flags say where it starts and ends): such fragments are never copied again and again.
void StreamWriter::carriedObject(const Definition &object, const OutputSet &how)
{
    const int last = object.segments.size() - 1;
    for (int at = 0; at <= last; ++at) {
        const SegmentRef &fragment = object.segments.at(at);
        if (at == 0 || at == last || !carriesNoData(fragment))
            carriedSegment(fragment, how);
        if (!flushWhenFull())
            return;
    }
}

bool StreamWriter::writeSet(const PgsStream &stream, const DisplaySet &set, const OutputSet &how)
{
    if (!how.rewritten) {
        for (const SegmentRef &segment : set.segments) {
            movedSegment(segment, how.shift);
            if (!flushWhenFull())
                return false;
        }
        return true;
    }
    QByteArray composition = set.composition;
    if (how.becomesEpochStart)
        composition[pcs::compositionState] = char((quint8(composition.at(pcs::compositionState)) & ~compositionStateMask) | EpochStart);
    composition[pcs::paletteUpdate] = char(quint8(composition.at(pcs::paletteUpdate)) & ~paletteUpdateFlag);
    header(PresentationComposition, how.pts, how.dts, composition.size());
    buffer += composition;
    const QByteArray records = set.windows + how.carriedWindows;
    if (!records.isEmpty())
        windows(records, how.pts, how.dts);
    for (int carried : how.carriedDefinitions) {
        const Definition &definition = stream.definitions.at(carried);
        if (definition.type == ObjectDefinition)
            carriedObject(definition, how);
        else
            carriedSegment(definition.segments.first(), how);
        if (!flushWhenFull())
            return false;
    }
    for (int i = 1; i < set.segments.size(); ++i) {
        if (set.segments.at(i).type != WindowDefinition)
            movedSegment(set.segments.at(i), how.shift);
        if (!flushWhenFull())
            return false;
    }
    return true;
}

bool StreamWriter::writeClearing(const PgsStream &stream, const DisplaySet &subtitle, const OutputSet &how)
{
    QByteArray composition = subtitle.composition.left(pcs::fixedSize);
    putU16(composition.data() + pcs::compositionNumber, quint16(u16At(composition.constData() + pcs::compositionNumber) + 1));
    composition[pcs::compositionState] = char(NormalCase);
    composition[pcs::paletteUpdate] = 0;
    composition[pcs::objectCount] = 0;
    header(PresentationComposition, how.pts, how.dts, composition.size());
    buffer += composition;
    QByteArray records;
    for (int use : subtitle.uses) {
        const Definition &definition = stream.definitions.at(use);
        if (definition.type == WindowDefinition)
            records.append(definition.window, wds::windowSize);
    }
    if (!records.isEmpty())
        windows(records, how.pts, how.dts);
    header(EndOfDisplaySet, how.pts, how.dts, 0);
    return flushWhenFull();
}

bool isCopiedAsItStood(const OutputSet &how)
{
    return how.kind == OutputSet::InputSet && !how.rewritten;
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

void writeAll(StreamWriter &writer, const PgsStream &stream, const PgsCut &cut)
{
    for (int at = 0; at < cut.sets.size();) {
        const OutputSet &how = cut.sets.at(at);
        const DisplaySet &set = stream.sets.at(how.set);
        // Kept sets mostly follow each other in the input: read together, not set by set.
        const int run = followingRunLength(stream.sets, cut.sets, at);
        bool written;
        if (run > 0)
            written = writer.writeFollowing(stream.sets, cut.sets.constData() + at, run);
        else if (how.kind == OutputSet::InputSet)
            written = writer.writeSet(stream, set, how);
        else
            written = writer.writeClearing(stream, set, how);
        if (!written)
            return;
        at += qMax(run, 1);
    }
    writer.finish();
}

} // namespace

WriteResult writePgsCut(QIODevice &input, const PgsStream &stream, const PgsCut &cut, QIODevice &output)
{
    StreamWriter writer(&input, &output, std::numeric_limits<qint64>::max());
    writeAll(writer, stream, cut);
    if (writer.readFailed)
        return WriteResult::ReadFailed;
    return writer.writeFailed ? WriteResult::WriteFailed : WriteResult::Written;
}

qint64 pgsCutSize(const PgsStream &stream, const PgsCut &cut, qint64 limit)
{
    StreamWriter writer(nullptr, nullptr, limit);
    writeAll(writer, stream, cut);
    return writer.written;
}

} // namespace pgs
