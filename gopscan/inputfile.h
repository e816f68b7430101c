// Opening a counter's input, and the lines the H.264 and MPEG-2 counters print when it fails.
#pragma once

#include <QFile>
#include <QString>

// Opens read-only for one pass from front to back; the counters read in large blocks of their
// own, so no further buffering.
bool openInput(QFile &input);
void printOpenFailure(const QString &path);
void printReadFailure(const QString &path);
