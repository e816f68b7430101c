// Opening a counter's input.
#pragma once

#include <QFile>

// Opens read-only for one pass from front to back; the counters read in large blocks of their
// own, so no further buffering.
bool openInput(QFile &input);
