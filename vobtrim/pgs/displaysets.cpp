#include "pgs/displaysets.h"

#include "pgs/segments.h"
#include "vobsub/readwindow.h"

#include <QHash>
#include <QIODevice>

#include <utility>

namespace pgs {

namespace {

// Holds the largest segment; a larger block would save a few reads but cost a page fault
// for each further page it touches.
constexpr int readBlockSize = 1 << 18;
// What one stream may make the reader hold. A record is kept per display set and per
// segment, so a crafted stream of tiny sets or segments would otherwise take memory in
// proportion to its size (a 4 GiB one, many GB). A film's stream has a few thousand sets;
// a set on every frame of a 4-hour, 60 fps video is under a million.
constexpr int maxDisplaySets = 1000000;
constexpr qint64 maxHeldSegments = 8000000;

// What the decoder holds within one epoch: the latest definition of each id.
struct EpochState
{
    QHash<quint8, WindowUse> windows;
    QHash<quint8, DefinitionUse> palettes;
    QHash<quint16, DefinitionUse> objects;
    QHash<quint16, QVector<SegmentRef>> unfinishedObjects; // first fragment seen, last not yet

    void clear()
    {
        windows.clear();
        palettes.clear();
        objects.clear();
        unfinishedObjects.clear();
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

void replaceWindowRecord(QByteArray &records, const QByteArray &record)
{
    for (int at = 0; at < records.size(); at += wds::windowSize) {
        if (records.at(at) == record.at(0)) {
            records.replace(at, wds::windowSize, record);
            return;
        }
    }
    records.append(record);
}

// The windows, palette and objects a set shows, as the epoch last defined them.
void resolveUses(DisplaySet &set, const EpochState &epoch)
{
    const char *payload = set.composition.constData();
    const int count = uchar(payload[pcs::objectCount]);
    if (count == 0)
        return;
    DefinitionUse palette;
    palette.type = PaletteDefinition;
    palette.id = uchar(payload[pcs::paletteId]);
    palette = epoch.palettes.value(quint8(palette.id), palette);
    set.definitionUses.append(palette);
    int at = pcs::fixedSize;
    for (int i = 0; i < count; ++i) {
        const quint16 objectId = u16At(payload + at);
        const quint8 windowId = quint8(payload[at + 2]);
        at += (uchar(payload[at + 3]) & pcs::objectCroppedFlag) ? pcs::croppedObjectSize : pcs::objectSize;
        bool seen = false;
        for (const DefinitionUse &use : qAsConst(set.definitionUses))
            seen = seen || (use.type == ObjectDefinition && use.id == objectId);
        if (!seen) {
            DefinitionUse object;
            object.type = ObjectDefinition;
            object.id = objectId;
            set.definitionUses.append(epoch.objects.value(objectId, object));
        }
        seen = false;
        for (const WindowUse &use : qAsConst(set.windowUses))
            seen = seen || use.id == windowId;
        if (!seen) {
            WindowUse window;
            window.id = windowId;
            set.windowUses.append(epoch.windows.value(windowId, window));
        }
    }
}

class StreamReader
{
public:
    StreamReader(QIODevice &device, StreamProblem &problem)
        : window(device, readBlockSize)
        , problem(problem)
    {
    }

    QVector<DisplaySet> read();

private:
    bool refuse(qint64 offset, const QString &what)
    {
        problem.offset = offset;
        problem.what = what;
        problem.readFailed = window.readFailed();
        return false;
    }
    bool readSegment(qint64 offset, qint64 &next);
    bool startSet(const SegmentRef &segment, const char *payload);
    bool addWindows(const SegmentRef &segment, const char *payload);
    bool addPalette(const SegmentRef &segment, const char *payload);
    bool addObjectFragment(const SegmentRef &segment, const char *payload);

    ReadWindow window;
    StreamProblem &problem;
    QVector<DisplaySet> sets;
    DisplaySet open;
    bool setOpen = false;
    EpochState epoch;
    qint64 heldSegments = 0;
};

QVector<DisplaySet> StreamReader::read()
{
    qint64 offset = 0;
    while (offset < window.size()) {
        qint64 next = 0;
        if (!readSegment(offset, next))
            return QVector<DisplaySet>();
        offset = next;
    }
    if (setOpen) {
        refuse(window.size(), QStringLiteral("display set has no end segment"));
        return QVector<DisplaySet>();
    }
    return sets;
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
        if (sets.size() >= maxDisplaySets)
            return refuse(offset, QStringLiteral("more than %1 display sets").arg(maxDisplaySets));
        return startSet(segment, payload);
    }
    if (!setOpen)
        return refuse(offset, QStringLiteral("%1 outside a display set").arg(QLatin1String(segmentTypeName(header.type))));
    switch (header.type) {
    case WindowDefinition:
        if (!addWindows(segment, payload))
            return false;
        break;
    case PaletteDefinition:
        if (!addPalette(segment, payload))
            return false;
        break;
    case ObjectDefinition:
        if (!addObjectFragment(segment, payload))
            return false;
        break;
    case EndOfDisplaySet:
        open.segments.append(segment);
        // An object whose last fragment never came is what its fragments hold.
        for (auto fragments = epoch.unfinishedObjects.cbegin(); fragments != epoch.unfinishedObjects.cend(); ++fragments) {
            DefinitionUse object;
            object.type = ObjectDefinition;
            object.id = fragments.key();
            object.definedIn = sets.size();
            object.segments = fragments.value();
            epoch.objects.insert(object.id, object);
        }
        epoch.unfinishedObjects.clear();
        resolveUses(open, epoch);
        sets.append(std::move(open));
        open = DisplaySet();
        setOpen = false;
        return true;
    default:
        return refuse(offset, QStringLiteral("unknown segment type 0x%1").arg(header.type, 2, 16, QLatin1Char('0')));
    }
    open.segments.append(segment);
    return true;
}

bool StreamReader::startSet(const SegmentRef &segment, const char *payload)
{
    if (segment.size < pcs::fixedSize || compositionObjectsEnd(payload, segment.size) < 0)
        return refuse(segment.offset, QStringLiteral("presentation composition too short"));
    open.segments.append(segment);
    open.composition = QByteArray(payload, segment.size);
    open.pts = segment.pts;
    open.dts = segment.dts;
    open.state = quint8(payload[pcs::compositionState]) & compositionStateMask;
    open.paletteOnly = (quint8(payload[pcs::paletteUpdate]) & paletteUpdateFlag) != 0;
    setOpen = true;
    // An epoch start begins with an empty decoder: nothing defined before it is shown again.
    if (open.state == EpochStart)
        epoch.clear();
    return true;
}

bool StreamReader::addWindows(const SegmentRef &segment, const char *payload)
{
    const int count = segment.size > 0 ? uchar(payload[0]) : -1;
    if (count < 0 || segment.size < 1 + count * wds::windowSize)
        return refuse(segment.offset, QStringLiteral("window definition too short"));
    for (int i = 0; i < count; ++i) {
        WindowUse window;
        window.record = QByteArray(payload + 1 + i * wds::windowSize, wds::windowSize);
        window.id = quint8(window.record.at(0));
        window.definedIn = sets.size();
        epoch.windows.insert(window.id, window);
        replaceWindowRecord(open.windows, window.record);
    }
    return true;
}

bool StreamReader::addPalette(const SegmentRef &segment, const char *payload)
{
    if (segment.size < pds::headerSize)
        return refuse(segment.offset, QStringLiteral("palette definition too short"));
    DefinitionUse palette;
    palette.type = PaletteDefinition;
    palette.id = quint8(payload[0]);
    palette.definedIn = sets.size();
    palette.segments.append(segment);
    epoch.palettes.insert(quint8(palette.id), palette);
    return true;
}

bool StreamReader::addObjectFragment(const SegmentRef &segment, const char *payload)
{
    if (segment.size < ods::headerSize)
        return refuse(segment.offset, QStringLiteral("object definition too short"));
    const quint16 id = u16At(payload);
    const quint8 sequence = quint8(payload[3]);
    if (sequence & ods::firstInSequence) {
        epoch.unfinishedObjects.insert(id, QVector<SegmentRef>{segment});
    } else {
        auto fragments = epoch.unfinishedObjects.find(id);
        if (fragments == epoch.unfinishedObjects.end())
            return refuse(segment.offset, QStringLiteral("object definition continues no object"));
        fragments->append(segment);
    }
    if (sequence & ods::lastInSequence) {
        DefinitionUse object;
        object.type = ObjectDefinition;
        object.id = id;
        object.definedIn = sets.size();
        object.segments = epoch.unfinishedObjects.take(id);
        epoch.objects.insert(id, object);
    }
    return true;
}

} // namespace

QVector<DisplaySet> readDisplaySets(QIODevice &device, StreamProblem &problem)
{
    problem = StreamProblem();
    StreamReader reader(device, problem);
    return reader.read();
}

} // namespace pgs
