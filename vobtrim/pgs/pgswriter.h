// Writes a cut PGS stream: segment bytes are copied from the input in large blocks with
// only their PTS and DTS rewritten, plus the composition fields of rewritten run starts,
// the definitions they carry, their window definitions, and the new sets that clear the
// screen. The same walk counts the bytes a cut would write, without reading or writing.
#pragma once

#include "pgs/displaysets.h"
#include "pgs/pgscut.h"

class QIODevice;

namespace pgs {

enum class WriteResult { Written, ReadFailed, WriteFailed };

// input: the stream the sets were read from (open, seekable); output: open for writing.
// A read that comes short, or a segment header that no longer reads as it did, is a read
// failure.
WriteResult writePgsCut(QIODevice &input, const PgsStream &stream, const PgsCut &cut, QIODevice &output);

// The bytes writePgsCut would write; once past limit, some number past it.
qint64 pgsCutSize(const PgsStream &stream, const PgsCut &cut, qint64 limit);

} // namespace pgs
