// Stage 3 of the cut: the cut .sub is the kept entries' bytes laid end to end.
#pragma once

#include <QStringList>

class QIODevice;

// Copies the byte range of every line that begins with "timestamp" (sized form:
// position and size) from input to output, in line order. A range is cut at the
// end of the input. Memory stays bounded by one copy block whatever the sizes.
// False when a read or a write fails.
bool collectSubContent(QIODevice &input, QIODevice &output, const QStringList &lines);
