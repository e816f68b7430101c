// Outputs that replace their path only once every byte is known to be on disk.
// The new content goes into a temporary file beside the path (a hidden
// ".<name>.<random>.part", the name shortened so that the whole stays within
// 255 bytes), opened unbuffered so that every failed write is reported where
// it happens. Finishing flushes, syncs and closes it; renaming puts it over the
// path, and the path's folder is then synced so the new name survives a power
// cut. A pair of outputs is finished first and renamed one right after the
// other. A link at the path is replaced by the new file: its target is never
// written or created. On any failure before the rename the temporary is
// removed and whatever stood at the path stays exactly as it was; an interrupted
// run removes it too (see interruptcleanup.h).
#pragma once

#include <QString>

class QFile;

// Opens file (given closed) as a new temporary beside path, unbuffered, for
// writing. False when none can be created, or when path is a folder (a rename
// could never replace it); nothing is left behind then.
bool openReplacement(QFile &file, const QString &path);

// Flushes, syncs and closes the open temporary, which stays for
// renameReplacement. False, with the temporary removed, when any of that fails
// or an earlier write to file failed.
bool finishReplacement(QFile &file);

// Renames the finished temporary over path. False, with the temporary removed
// and path as it was, when the rename fails.
bool renameReplacement(QFile &file, const QString &path);

// Syncs the folder that holds path, so that a rename into it is on disk.
// False when the folder can't be synced.
bool syncFolderOf(const QString &path);

// All of the above for one output: finishes the temporary, renames it over
// path and syncs the folder. False when any step fails; the temporary is gone
// then, and path is as it was unless only the folder sync failed.
bool commitReplacement(QFile &file, const QString &path);

// Closes and removes the temporary (open or finished) of a write that failed.
void discardReplacement(QFile &file);
