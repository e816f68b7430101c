// Console lines on standard error, each written at once and flushed.
#pragma once

#include <QByteArray>
#include <QString>

// Writes the bytes followed by a line end.
void printLine(const QByteArray &bytes);
// Writes the text in the local 8-bit encoding followed by a line end.
void printLine(const QString &text);
// Writes the bytes with nothing after them.
void printText(const QByteArray &bytes);
