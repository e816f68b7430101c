// The header of a PES packet, shared by the transport and program stream demuxers.
#pragma once

#include <QtGlobal>

struct PesHeader
{
    int streamId = 0;
    int packetLength = 0; // bytes after the length field; 0 where unbounded (video in a TS)
    int headerSize = 0;   // bytes from the start code to the first payload byte
    qint64 pts = -1;      // the 33-bit presentation time stamp, or -1 without one
    bool scrambled = false;
    int streamIdExtension = -1; // of stream id 0xFD, where the header names one
};

enum class PesRead { Read, NeedMore, Invalid };

// Reads the header whose start code 00 00 01 begins `data` (`size` bytes available). NeedMore
// when the header runs past `size`; Invalid when the bytes are not a PES header. MPEG-1's header
// form is read where `mpeg1Allowed` (program streams); streams without the optional fields
// (padding, private stream 2 and the like) have a 6-byte header.
PesRead readPesHeader(const uchar *data, int size, bool mpeg1Allowed, PesHeader &header);

// The PES stream ids whose header is only the start code and the length.
bool hasShortPesHeader(int streamId);
