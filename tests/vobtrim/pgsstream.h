// Small PGS streams built segment by segment for the reader and cut tests: times in ms,
// one window (0), palettes and objects with a few bytes of data each.
#pragma once

#include <QByteArray>
#include <QVector>
#include <QtEndian>

namespace pgstest {

constexpr quint8 pds = 0x14, ods = 0x15, pcs = 0x16, wds = 0x17, end = 0x80;
constexpr quint8 normal = 0x00, acquisitionPoint = 0x40, epochStart = 0x80;

inline QByteArray be16(int value)
{
    return QByteArray(1, char(value >> 8)) + char(value);
}

inline QByteArray be32(quint32 value)
{
    return be16(int(value >> 16)) + be16(int(value & 0xFFFF));
}

inline QByteArray segment(quint8 type, quint32 pts, quint32 dts, const QByteArray &payload)
{
    return QByteArray("PG") + be32(pts) + be32(dts) + char(type) + be16(payload.size()) + payload;
}

// A presentation composition showing the objects in window 0 with palette 0.
inline QByteArray composition(quint32 pts, quint8 state, const QVector<int> &objects, bool paletteOnly = false,
                              quint32 dts = 0)
{
    QByteArray payload = be16(1920) + be16(1080) + char(0x10) + be16(7) + char(state)
                         + char(paletteOnly ? 0x80 : 0) + char(0) + char(objects.size());
    for (int object : objects)
        payload += be16(object) + char(0) + char(0) + be16(100) + be16(900);
    return segment(pcs, pts, dts, payload);
}

inline QByteArray window(quint32 pts)
{
    return segment(wds, pts, 0, QByteArray(1, 1) + char(0) + be16(100) + be16(900) + be16(400) + be16(60));
}

inline QByteArray palette(quint32 pts, int version)
{
    return segment(pds, pts, 0, QByteArray(1, 0) + char(version) + QByteArray("\x01\x10\x80\x80\xff", 5));
}

// An object in one segment, or its fragment: sequence 0x80 first, 0x40 last.
inline QByteArray object(quint32 pts, int id, int version, quint8 sequence = 0xC0)
{
    QByteArray payload = be16(id) + char(version) + char(sequence);
    if (sequence & 0x80)
        payload += QByteArray("\x00\x00\x08", 3) + be16(2) + be16(1);
    payload += QByteArray("\x01\x01\x00\x00", 4);
    return segment(ods, pts, 0, payload);
}

inline QByteArray endOfSet(quint32 pts)
{
    return segment(end, pts, 0, QByteArray());
}

inline quint32 ticks(int ms)
{
    return quint32(ms) * 90;
}

// A subtitle that defines its window, palette and object.
inline QByteArray fullSet(int ms, int objectId, quint8 state = epochStart)
{
    const quint32 pts = ticks(ms);
    return composition(pts, state, {objectId}) + window(pts) + palette(pts, 0) + object(pts, objectId, 0) + endOfSet(pts);
}

inline QByteArray clearingSet(int ms)
{
    const quint32 pts = ticks(ms);
    return composition(pts, normal, {}) + window(pts) + endOfSet(pts);
}

// A subtitle that shows objects defined before it.
inline QByteArray showingSet(int ms, const QVector<int> &objects, quint8 state = normal)
{
    const quint32 pts = ticks(ms);
    return composition(pts, state, objects) + endOfSet(pts);
}

// A composition showing objects 0 .. count - 1, object n in window n.
inline QByteArray crowdedComposition(quint32 pts, quint8 state, int count)
{
    QByteArray payload = be16(1920) + be16(1080) + char(0x10) + be16(7) + char(state) + char(0) + char(0) + char(count);
    for (int n = 0; n < count; ++n)
        payload += be16(n) + char(n) + char(0) + be16(100) + be16(900);
    return segment(pcs, pts, 0, payload);
}

// Window definitions of windows 0 .. count - 1, at most 255 to a segment.
inline QByteArray windows(quint32 pts, int count)
{
    QByteArray bytes;
    for (int first = 0; first < count; first += 255) {
        const int inSegment = qMin(255, count - first);
        QByteArray payload(1, char(inSegment));
        for (int n = first; n < first + inSegment; ++n)
            payload += char(n) + be16(10 * n) + be16(900) + be16(8) + be16(8);
        bytes += segment(wds, pts, 0, payload);
    }
    return bytes;
}

// An object of `fragments` segments after its first, each `dataBytes` long past its 4-byte
// header (0: fragments that carry no data).
inline QByteArray fragmentedObject(quint32 pts, int id, int fragments, int dataBytes)
{
    QByteArray bytes = object(pts, id, 0, 0x80);
    for (int n = 1; n <= fragments; ++n)
        bytes += segment(ods, pts, 0, be16(id) + char(0) + char(n == fragments ? 0x40 : 0) + QByteArray(dataBytes, char(n)));
    return bytes;
}

// How many of a stream's segments are of the type.
inline int segmentCount(const QByteArray &stream, quint8 type)
{
    int count = 0;
    for (int at = 0; at + 13 <= stream.size(); at += 13 + qFromBigEndian<quint16>(stream.constData() + at + 11))
        count += quint8(stream.at(at + 10)) == type;
    return count;
}

} // namespace pgstest
