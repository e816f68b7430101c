// Writes a cut PGS stream: segment bytes are copied from the input in large blocks with
// only their PTS and DTS rewritten, plus the composition fields of sets that become epoch
// starts, their window definitions, and the new sets that clear the screen.
#pragma once

#include "pgs/displaysets.h"
#include "pgs/pgscut.h"

#include <QVector>

class QIODevice;

namespace pgs {

// input: the stream the sets were read from (open, seekable); output: open for writing.
// False when a read or a write fails.
bool writePgsCut(QIODevice &input, const QVector<DisplaySet> &sets, const PgsCut &cut, QIODevice &output);

} // namespace pgs
