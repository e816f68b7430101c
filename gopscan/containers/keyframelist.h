// A container's key frames in display order, with their times from the PES time stamps.
#pragma once

#include "containerstream.h"
#include "report/streamstructure.h"

#include <QByteArray>

#include <deque>
#include <vector>

struct KeyFrameEntry
{
    qint64 micros;  // the PTS minus that of the first frame shown, in microseconds
    qint64 frame;   // the frame's number in display order, from 0
    qint64 offset;  // where the TS packet (M2TS: its 192-byte unit) or PES packet (PS) that begins it begins
    KeyKind kind;
};

struct KeyFrameList
{
    std::vector<KeyFrameEntry> entries;
    qint64 durationMicros = 0; // from the first frame shown to the end of the last one
};

// The key frames `marks` names (in decoding order) with the times and places of `frames`, the
// PES starts with a PTS, one per frame in decoding order: the PES whose payload a frame begins
// in carries its time. The first frame shown is the one with the smallest PTS in the first GOP
// (the frames before the first key frame where the stream starts without one, else those before
// the second); the last frame lasts as long as the step between the last two shown.
KeyFrameList listKeyFrames(const std::vector<KeyFrameMark> &marks, const std::deque<PesStart> &frames);

// One line per key frame: "<seconds, 6 decimals> <frame> <offset> <IDR|I|CRA|BLA|recovery>".
QByteArray keyFrameLines(const KeyFrameList &list);
// The JSON array of {"time", "frame", "offset", "kind"} objects.
QByteArray keyFrameJson(const KeyFrameList &list);
// Seconds with six decimals.
QByteArray secondsText(qint64 micros);
