#include "pgs/displaysets.h"

#include "vobsub/readwindow.h"

#include <QHash>
#include <QIODevice>

#include <cstring>
#include <utility>

namespace pgs {

namespace {

// Holds the largest segment; a larger block would save a few reads but cost a page fault
// for each further page it touches.
constexpr int readBlockSize = 1 << 18;
// Besides the bytes held, the counts: a film's stream has a few thousand sets; a set on
// every frame of a 4-hour, 60 fps video is under a million.
constexpr int maxDisplaySets = 1000000;
constexpr qint64 maxHeldSegments = 8000000;
// What a container's heap block costs beyond its elements.
constexpr qint64 blockOverhead = 32;

// What the decoder holds within one epoch: the latest definition of each id.
struct EpochState
{
    QHash<quint32, int> defined;    // Definition::key() -> definition
    QHash<quint16, int> unfinished; // object id -> definition whose last fragment is still to come

    void clear()
    {
        defined.clear();
        unfinished.clear();
    }
};

// Size of the composition objects in a presentation composition payload, -1 when they
// run past its end.
int compositionObjectsEnd(const char *payload, int size)
{
    int at = pcs::fixedSize;
    const int count = uchar(payload[pcs::objectCount]);
    for (int i = 0; i < count; ++i) {
        if (at + pcs::objectSize > size)
            return -1;
        at += (uchar(payload[at + 3]) & pcs::objectCroppedFlag) ? pcs::croppedObjectSize : pcs::objectSize;
        if (at > size)
            return -1;
    }
    return at;
}

void replaceWindowRecord(QByteArray &records, const char *record)
{
    for (int at = 0; at < records.size(); at += wds::windowSize) {
        if (records.at(at) == record[0]) {
            records.replace(at, wds::windowSize, record, wds::windowSize);
            return;
        }
    }
    records.append(record, wds::windowSize);
}

class StreamReader
{
public:
    StreamReader(QIODevice &device, StreamProblem &problem)
        : window(device, readBlockSize)
        , problem(problem)
    {
    }

    PgsStream read();

private:
    bool refuse(qint64 offset, const QString &what)
    {
        problem.offset = offset;
        problem.what = what;
        problem.readFailed = window.readFailed();
        return false;
    }
    bool hold(qint64 bytes, qint64 offset)
    {
        held += bytes;
        return held <= maxHeldBytes || refuse(offset, QStringLiteral("display sets take more than %1 MiB to hold").arg(maxHeldBytes >> 20));
    }
    bool readSegment(qint64 offset, qint64 &next);
    bool startSet(const SegmentRef &segment, const char *payload);
    bool endSet(const SegmentRef &segment);
    int define(quint8 type, quint16 id);
    bool addWindows(const SegmentRef &segment, const char *payload);
    bool addPalette(const SegmentRef &segment, const char *payload);
    bool addObjectFragment(const SegmentRef &segment, const char *payload);
    void resolveUses();
    void use(quint32 key, quint32 *marks);

    ReadWindow window;
    StreamProblem &problem;
    PgsStream stream;
    DisplaySet open;
    bool setOpen = false;
    EpochState epoch;
    qint64 heldSegments = 0;
    qint64 held = 0;
    // Which ids the open set already uses: the set's number + 1 where it does.
    QVector<quint32> objectMarks = QVector<quint32>(65536, 0);
    QVector<quint32> windowMarks = QVector<quint32>(256, 0);
};

PgsStream StreamReader::read()
{
    qint64 offset = 0;
    while (offset < window.size()) {
        qint64 next = 0;
        if (!readSegment(offset, next))
            return PgsStream();
        offset = next;
    }
    if (setOpen) {
        refuse(window.size(), QStringLiteral("display set has no end segment"));
        return PgsStream();
    }
    stream.heldBytes = held;
    return std::move(stream);
}

bool StreamReader::readSegment(qint64 offset, qint64 &next)
{
    if (!window.load(offset, segmentHeaderSize))
        return refuse(offset, window.readFailed() ? QStringLiteral("read failed")
                                                  : QStringLiteral("segment header runs past the end of the stream"));
    SegmentHeader header;
    if (!readSegmentHeader(window.data(offset), header))
        return refuse(offset, QStringLiteral("no PG marker"));
    if (++heldSegments > maxHeldSegments)
        return refuse(offset, QStringLiteral("more than %1 segments").arg(maxHeldSegments));
    SegmentRef segment;
    segment.offset = offset;
    segment.size = header.size;
    segment.type = header.type;
    segment.pts = header.pts;
    segment.dts = header.dts;
    next = segment.end();
    if (!window.load(offset, segmentHeaderSize + header.size))
        return refuse(offset, window.readFailed() ? QStringLiteral("read failed")
                                                  : QStringLiteral("segment runs past the end of the stream"));
    const char *payload = window.data(offset + segmentHeaderSize);

    if (header.type == PresentationComposition) {
        // A composition while a set is open: that set never ended, and ends here.
        if (setOpen)
            return refuse(offset, QStringLiteral("display set has no end segment"));
        if (stream.sets.size() >= maxDisplaySets)
            return refuse(offset, QStringLiteral("more than %1 display sets").arg(maxDisplaySets));
        return startSet(segment, payload);
    }
    // A stream cut out of a longer one may begin with the end of a set it doesn't hold.
    if (!setOpen && header.type == EndOfDisplaySet && offset == 0)
        return true;
    if (!setOpen)
        return refuse(offset, QStringLiteral("%1 outside a display set").arg(QLatin1String(segmentTypeName(header.type))));
    if (!hold(qint64(sizeof(SegmentRef)), offset))
        return false;
    open.segments.append(segment);
    switch (header.type) {
    case WindowDefinition:
        return addWindows(segment, payload);
    case PaletteDefinition:
        return addPalette(segment, payload);
    case ObjectDefinition:
        return addObjectFragment(segment, payload);
    case EndOfDisplaySet:
        return endSet(segment);
    }
    return refuse(offset, QStringLiteral("unknown segment type 0x%1").arg(header.type, 2, 16, QLatin1Char('0')));
}

bool StreamReader::startSet(const SegmentRef &segment, const char *payload)
{
    if (segment.size < pcs::fixedSize || compositionObjectsEnd(payload, segment.size) < 0)
        return refuse(segment.offset, QStringLiteral("presentation composition too short"));
    // The set itself, its composition, its segments, windows and uses, each at most in
    // proportion to the set's own bytes.
    if (!hold(qint64(sizeof(DisplaySet)) + 4 * blockOverhead + segment.size + qint64(sizeof(SegmentRef)), segment.offset))
        return false;
    open.segments.append(segment);
    open.composition = QByteArray(payload, segment.size);
    open.pts = segment.pts;
    open.dts = segment.dts;
    open.state = quint8(payload[pcs::compositionState]) & compositionStateMask;
    open.paletteOnly = (quint8(payload[pcs::paletteUpdate]) & paletteUpdateFlag) != 0;
    open.firstDefinition = stream.definitions.size();
    setOpen = true;
    // An epoch start begins with an empty decoder: nothing defined before it is shown again.
    if (open.state == EpochStart)
        epoch.clear();
    return true;
}

bool StreamReader::endSet(const SegmentRef &segment)
{
    // An object whose last fragment never came is what its fragments hold.
    for (auto object = epoch.unfinished.cbegin(); object != epoch.unfinished.cend(); ++object)
        epoch.defined.insert(stream.definitions.at(object.value()).key(), object.value());
    epoch.unfinished.clear();
    // Uses: at most one window per composition object and the palette.
    const int objects = uchar(open.composition.at(pcs::objectCount));
    if (!hold(qint64(sizeof(int)) * (2 * objects + 1), segment.offset))
        return false;
    resolveUses();
    open.definitionCount = stream.definitions.size() - open.firstDefinition;
    stream.sets.append(std::move(open));
    open = DisplaySet();
    setOpen = false;
    return true;
}

void StreamReader::use(quint32 key, quint32 *marks)
{
    const quint32 mark = quint32(stream.sets.size()) + 1;
    const quint16 id = quint16(key);
    if (marks && marks[id] == mark)
        return;
    if (marks)
        marks[id] = mark;
    const int definition = epoch.defined.value(key, -1);
    if (definition >= 0)
        open.uses.append(definition);
}

// The windows, palette and objects the open set shows, as the epoch last defined them.
void StreamReader::resolveUses()
{
    const char *payload = open.composition.constData();
    const int count = uchar(payload[pcs::objectCount]);
    if (count == 0)
        return;
    int at = pcs::fixedSize;
    for (int i = 0; i < count; ++i) {
        use(quint32(WindowDefinition) << 16 | uchar(payload[at + 2]), windowMarks.data());
        at += (uchar(payload[at + 3]) & pcs::objectCroppedFlag) ? pcs::croppedObjectSize : pcs::objectSize;
    }
    use(quint32(PaletteDefinition) << 16 | uchar(payload[pcs::paletteId]), nullptr);
    at = pcs::fixedSize;
    for (int i = 0; i < count; ++i) {
        use(quint32(ObjectDefinition) << 16 | u16At(payload + at), objectMarks.data());
        at += (uchar(payload[at + 3]) & pcs::objectCroppedFlag) ? pcs::croppedObjectSize : pcs::objectSize;
    }
}

int StreamReader::define(quint8 type, quint16 id)
{
    Definition definition;
    definition.type = type;
    definition.id = id;
    definition.definedIn = stream.sets.size();
    stream.definitions.append(definition);
    return stream.definitions.size() - 1;
}

bool StreamReader::addWindows(const SegmentRef &segment, const char *payload)
{
    const int count = segment.size > 0 ? uchar(payload[0]) : -1;
    if (count < 0 || segment.size < 1 + count * wds::windowSize)
        return refuse(segment.offset, QStringLiteral("window definition too short"));
    if (!hold(count * (qint64(sizeof(Definition)) + wds::windowSize), segment.offset))
        return false;
    for (int i = 0; i < count; ++i) {
        const char *record = payload + 1 + i * wds::windowSize;
        const int at = define(WindowDefinition, uchar(record[0]));
        std::memcpy(stream.definitions[at].window, record, wds::windowSize);
        epoch.defined.insert(stream.definitions.at(at).key(), at);
        replaceWindowRecord(open.windows, record);
    }
    return true;
}

bool StreamReader::addPalette(const SegmentRef &segment, const char *payload)
{
    if (segment.size < pds::headerSize)
        return refuse(segment.offset, QStringLiteral("palette definition too short"));
    if (!hold(qint64(sizeof(Definition)) + blockOverhead + qint64(sizeof(SegmentRef)), segment.offset))
        return false;
    const int at = define(PaletteDefinition, uchar(payload[0]));
    stream.definitions[at].segments.append(segment);
    epoch.defined.insert(stream.definitions.at(at).key(), at);
    return true;
}

bool StreamReader::addObjectFragment(const SegmentRef &segment, const char *payload)
{
    if (segment.size < ods::headerSize)
        return refuse(segment.offset, QStringLiteral("object definition too short"));
    const quint16 id = u16At(payload);
    const quint8 sequence = quint8(payload[3]);
    // Twice a fragment: a vector's room grows ahead of what it holds.
    if (!hold(2 * qint64(sizeof(SegmentRef)), segment.offset))
        return false;
    int at = epoch.unfinished.value(id, -1);
    if (sequence & ods::firstInSequence) {
        if (!hold(qint64(sizeof(Definition)) + blockOverhead, segment.offset))
            return false;
        at = define(ObjectDefinition, id);
        epoch.unfinished.insert(id, at);
    } else if (at < 0) {
        return refuse(segment.offset, QStringLiteral("object definition continues no object"));
    }
    stream.definitions[at].segments.append(segment);
    if (sequence & ods::lastInSequence) {
        epoch.unfinished.remove(id);
        epoch.defined.insert(stream.definitions.at(at).key(), at);
    }
    return true;
}

} // namespace

PgsStream readPgsStream(QIODevice &device, StreamProblem &problem)
{
    problem = StreamProblem();
    StreamReader reader(device, problem);
    return reader.read();
}

} // namespace pgs
