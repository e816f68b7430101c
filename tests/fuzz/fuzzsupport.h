// What every fuzz target shares: a quiet console, a scratch folder, and how a finding ends a run.
#pragma once

#include <QByteArray>
#include <QString>

// Drops what the tools print on std::cerr and Qt's messages, so the fuzzer's own lines and
// sanitizer reports (written to the stderr descriptor directly) stay readable. Call once.
void silenceConsole();

// A folder that lives as long as the process, in /dev/shm when there is one (fast, no disk).
// It goes at exit and on reportFinding(); a sanitizer's crash report leaves it behind.
QString scratchFolder();

// The bytes as the whole content of the file at path; false when that fails.
bool writeWholeFile(const QString &path, const QByteArray &bytes);

// A property broken: prints what and where on stderr and aborts, which the fuzzer and the
// replay both take for a finding.
[[noreturn]] void reportFinding(const char *what, const QByteArray &detail);
