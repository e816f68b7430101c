// Console lines on standard error, each written at once and flushed, the texts for standard
// output, and whether standard error took every line: what both tools report through.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

// Writes the bytes followed by a line end.
void printLine(const QByteArray &bytes);
// Writes the text in the local 8-bit encoding followed by a line end.
void printLine(const QString &text);
// Prints each entry as a line.
void printLines(const QByteArrayList &lines);
// Writes the bytes with nothing after them.
void printText(const QByteArray &bytes);

// Writes the bytes to standard output and flushes it. False when it didn't take every byte (a
// full disk, a closed pipe); then the line "Couldn't write to standard output." is printed.
bool writeStandardOutput(const QByteArray &bytes);

// A run's exit code with standard error's failures counted: 1 in place of 0 when a write to
// standard error failed where the system reports it (a full disk, a closed pipe); any other
// code as it is.
int exitCodeAfterStandardError(int exitCode);
