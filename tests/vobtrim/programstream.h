// Builders of small MPEG-2 program streams, byte by byte, for the .sub walk tests.
#pragma once

#include <QByteArray>

namespace ps {

// A pack header: system clock and mux rate as DVD rippers write them, then
// stuffing bytes (0 to 7).
inline QByteArray pack(int stuffing = 0)
{
    QByteArray bytes = QByteArray::fromHex("000001ba4400040004010189c3f8");
    bytes[13] = char(0xf8 | stuffing);
    return bytes + QByteArray(stuffing, '\xff');
}

// A packet with a length field: 00 00 01, the stream id, the length, the payload.
inline QByteArray packet(int streamId, const QByteArray &payload)
{
    QByteArray bytes = QByteArray::fromHex("000001");
    bytes += char(streamId);
    bytes += char(payload.size() >> 8);
    bytes += char(payload.size() & 0xff);
    return bytes + payload;
}

inline QByteArray padding(int payloadSize)
{
    return packet(0xbe, QByteArray(payloadSize, '\xff'));
}

// Private stream 1: PES header (with a PTS when asked), the substream byte, data.
inline QByteArray subtitle(int substream, bool withPts, const QByteArray &data)
{
    QByteArray payload = withPts ? QByteArray::fromHex("8180052100010001") : QByteArray::fromHex("810000");
    payload += char(substream);
    return packet(0xbd, payload + data);
}

// The data of a subtitle's first packet: its size, big-endian, then filler.
inline QByteArray subtitleStart(int subtitleSize, int dataSize)
{
    QByteArray data(dataSize, '\x5a');
    data[0] = char(subtitleSize >> 8);
    data[1] = char(subtitleSize & 0xff);
    return data;
}

} // namespace ps
