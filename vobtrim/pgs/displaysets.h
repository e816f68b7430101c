// A PGS stream read once, header by header, into display sets: a presentation composition
// up to its end segment, with the byte ranges of its segments, what it shows and, for each
// window, palette and object it shows, where that was last defined in its epoch. Bitmap and
// palette bytes are never held: the writer copies them from the stream.
#pragma once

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

    qint64 end() const { return offset + 13 + size; }
};

// A window as its definition gives it (window_id, x, y, width, height: 9 bytes).
struct WindowUse
{
    quint8 id = 0;
    int definedIn = -1; // display set of the latest definition, -1 when none in the epoch
    QByteArray record;
};

// A palette or an object a set shows, and the segments of its latest definition
// (an object split over several segments has them all, in order).
struct DefinitionUse
{
    quint8 type = 0; // PaletteDefinition or ObjectDefinition
    quint16 id = 0;
    int definedIn = -1;
    QVector<SegmentRef> segments;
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
    QVector<WindowUse> windowUses;
    QVector<DefinitionUse> definitionUses; // its palette, then its objects

    // A set that shows objects is a subtitle; one that shows none clears the screen.
    bool showsObjects() const { return quint8(composition.at(10)) > 0; }
    qint64 offset() const { return segments.first().offset; }
};

// Why a stream is refused: where the bad segment starts (or, for a set without end
// segment, where the next set or the end of the stream is) and a short reason.
struct StreamProblem
{
    qint64 offset = -1; // -1: none
    QString what;
    bool readFailed = false; // the device failed, not the stream
};

} // namespace pgs

// Qt's containers move these by memcpy when they grow: a film has thousands of sets.
Q_DECLARE_TYPEINFO(pgs::SegmentRef, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(pgs::WindowUse, Q_MOVABLE_TYPE);
Q_DECLARE_TYPEINFO(pgs::DefinitionUse, Q_MOVABLE_TYPE);
Q_DECLARE_TYPEINFO(pgs::DisplaySet, Q_MOVABLE_TYPE);

namespace pgs {

// Reads every display set of a seekable device open for reading.
QVector<DisplaySet> readDisplaySets(QIODevice &device, StreamProblem &problem);

} // namespace pgs
