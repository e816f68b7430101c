// The temporaries being written, removed when a run is interrupted (SIGINT, SIGTERM,
// SIGHUP): the run then ends at once with exit code 1, as a failed cut does, and leaves
// no half-written file. A kill that can't be caught (kill -9) leaves them, hidden files
// beside the outputs (see replacefile.h).
#pragma once

#include <QString>

// Makes an interrupted run remove the tracked temporaries and exit with 1; called once,
// before any output is opened.
void removeTemporariesOnInterrupt();

// The temporary at path (just created) is removed on an interrupt until it is forgotten.
void trackTemporary(const QString &path);

// The temporary at path is renamed or removed: an interrupt leaves it alone.
void forgetTemporary(const QString &path);
