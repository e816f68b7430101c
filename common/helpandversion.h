// `--help` and `--version`: the only texts the tools write to standard output besides a JSON
// report.
#pragma once

#include <QStringList>

// `words` are the command-line words after the program name. When they are exactly one word,
// "--help" or "--version", prints `usageText` or `versionText` to standard output, sets
// `exitCode` (0; 1 when standard output didn't take every byte, with one line on standard error)
// and returns true. Any other words print nothing and return false: the run goes on as before.
bool answeredHelpOrVersion(const QStringList &words, const char *usageText,
                           const char *versionText, int &exitCode);
