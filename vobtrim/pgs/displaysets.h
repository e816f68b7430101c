// A PGS stream read once, header by header, into display sets: a presentation composition
// up to its end segment, with the byte ranges of its segments, what it shows and, for each
// window, palette and object it shows, which definition in its epoch that is. Bitmap and
// palette bytes are never held: the writer copies them from the stream. What a set holds is
// in proportion to its own segments, and the whole is capped (maxHeldBytes).
#pragma once

#include "pgs/segments.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

class QIODevice;

namespace pgs {

// One segment in the stream: where its 13-byte header starts, its type and payload size.
struct SegmentRef
{
    qint64 offset = 0;
    quint16 size = 0;
    quint8 type = 0;
    quint32 pts = 0;
    quint32 dts = 0;

    qint64 end() const { return offset + segmentHeaderSize + size; }
};

// One definition of a window, a palette or an object, made by one display set.
struct Definition
{
    quint8 type = 0; // WindowDefinition, PaletteDefinition or ObjectDefinition
    quint16 id = 0;
    int definedIn = -1;                // the display set that made it
    char window[wds::windowSize] = {}; // a window: its record (window_id, x, y, width, height)
    QVector<SegmentRef> segments;      // a palette: its segment; an object: its fragments in order

    quint32 key() const { return quint32(type) << 16 | id; }
};

struct DisplaySet
{
    QVector<SegmentRef> segments; // presentation composition first, end segment last
    QByteArray composition;      // the presentation composition payload
    quint32 pts = 0;
    quint32 dts = 0;
    quint8 state = 0;            // composition_state
    bool paletteOnly = false;
    QByteArray windows;          // window records this set defines, the latest per id
    // The definitions it shows, as its epoch last made them (indexes into
    // PgsStream::definitions): its windows, its palette, its objects. An id the epoch never
    // defined is left out.
    QVector<int> uses;
    int firstDefinition = 0; // the definitions it makes, in order
    int definitionCount = 0;

    // A set that shows objects is a subtitle; one that shows none clears the screen.
    bool showsObjects() const { return quint8(composition.at(pcs::objectCount)) > 0; }
    qint64 offset() const { return segments.first().offset; }
};

} // namespace pgs

// Qt's containers move these by memcpy when they grow: a film has thousands of sets.
Q_DECLARE_TYPEINFO(pgs::SegmentRef, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(pgs::Definition, Q_MOVABLE_TYPE);
Q_DECLARE_TYPEINFO(pgs::DisplaySet, Q_MOVABLE_TYPE);

namespace pgs {

struct PgsStream
{
    QVector<DisplaySet> sets;
    QVector<Definition> definitions; // in stream order
    qint64 heldBytes = 0;            // what these records take, as counted against maxHeldBytes
};

// Why a stream is refused: where the bad segment starts (or, for a set without end
// segment, where the next set or the end of the stream is) and a short reason.
struct StreamProblem
{
    qint64 offset = -1; // -1: none
    QString what;
    bool readFailed = false; // the device failed, not the stream
};

// The most the records of one stream may take: a film's stream takes a few MB.
constexpr qint64 maxHeldBytes = qint64(256) << 20;

// Reads every display set of a seekable device open for reading. A lone end segment at the
// start (the end of a set the stream doesn't hold) is passed over.
PgsStream readPgsStream(QIODevice &device, StreamProblem &problem);

} // namespace pgs
