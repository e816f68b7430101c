// What a count hands back to its caller, and what the JSON report is made of.
#pragma once

#include "report/streamstructure.h"

#include <QByteArray>
#include <QtGlobal>

struct FrameCount
{
    qint64 frames = 0;      // the number printed after "framecount: "
    bool completed = false; // false when the input could not be counted to its end
    QByteArray failure;     // the line printed on failure, without its line end
    const char *format = nullptr; // the format's name in the JSON object, once chosen
    StreamStructure structure;    // gathered when the count was asked for it
    // A container's JSON members after the structure's ("container", "duration",
    // "transport_errors"), joined by ", "; empty for a raw stream.
    QByteArray containerJson;
    // The key frames when asked for: their lines for standard output and their JSON array.
    QByteArray keyFrameLines;
    QByteArray keyFrameJson;
    bool keyFramesUntimed = false; // asked for, but the stream gives no times
};
