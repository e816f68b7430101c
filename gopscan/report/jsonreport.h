// The JSON object of a count: its structure on success, the failure line otherwise.
#pragma once

#include "report/framecount.h"

#include <QByteArray>
#include <QString>

// One line ended by a line end: {"version": 1, "file": ..., "format": ..., "frames": ...,
// "types": ..., "coding": ..., "key_frames": ..., "gops": ...} for a completed count, or
// {"version": 1, "file": ..., "error": ...} with the failure line. UTF-8.
QByteArray jsonReport(const QString &path, const FrameCount &count);

// The string as a JSON string literal, quotes included.
QByteArray jsonString(const QString &text);
