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

} // namespace pgstest
