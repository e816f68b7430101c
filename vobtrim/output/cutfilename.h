// Names of the files a cut writes.
#pragma once

#include <QString>

// The name or path with "_cut" before its last ".": movie.sub gives movie_cut.sub.
QString cutFileName(const QString &name);
