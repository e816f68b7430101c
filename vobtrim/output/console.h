// The one way both the entry point and the cutter report to the user.
#pragma once

#include <QString>

// Writes the text as one line to standard error (local 8-bit encoding, flushed).
void printLine(const QString &text);
