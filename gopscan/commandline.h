// The whole run of Gopscan on its command line.
#pragma once

#include <QStringList>

// `arguments` are the command-line words, the program name first. Answers `--help` and
// `--version` alone on standard output; otherwise prints the option lines, runs the count and
// ends with "framecount: " and the count. Returns the exit code: -1 for a wrong number of words,
// 1 when the count failed (or standard output did not take the text or JSON object), 0 after a
// completed count.
int runGopscan(const QStringList &arguments);
