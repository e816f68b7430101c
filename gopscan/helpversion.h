// `gopscan --help` and `gopscan --version`: the only texts Gopscan writes to standard output.
#pragma once

#include <QStringList>

// `words` are the command-line words after the program name. When they are exactly one word,
// "--help" or "--version", prints the usage text or "gopscan <version>" to standard output, sets
// `exitCode` (0; 1 when standard output didn't take every byte, with one line on standard error)
// and returns true. Any other words print nothing and return false: the count goes on as before.
bool answeredHelpOrVersion(const QStringList &words, int &exitCode);
