// Outputs that replace their path only once every byte is known to be on disk.
// The new content goes into a temporary file beside the path, opened unbuffered
// so that every failed write is reported where it happens; it is flushed, synced
// and renamed over the path. A link at the path is replaced by the new file:
// its target is never written or created. On any failure the temporary is
// removed and whatever stood at the path stays exactly as it was.
#pragma once

#include <QString>

class QFile;

// Opens file (given closed) as a new temporary beside path, unbuffered, for
// writing. False when none can be created; nothing is left behind then.
bool openReplacement(QFile &file, const QString &path);

// Flushes, syncs and closes the open temporary, then renames it over path.
// False, with the temporary removed, when any of that fails or an earlier
// write to file failed.
bool commitReplacement(QFile &file, const QString &path);

// Closes and removes the temporary of a write that failed.
void discardReplacement(QFile &file);
