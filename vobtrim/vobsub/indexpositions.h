// Stages 1 and 4 of the cut: entry sizes in the input .sub, entry positions in the cut .sub.
#pragma once

#include <QString>
#include <QStringList>

// Stage 1: the index lines, trimmed, each timestamp line in the sized form
// "...filepos: <decimal position>, size: <decimal size>". An entry reaches up to
// the next entry, the last one up to the end of the .sub.
QStringList calculateSizes(const QString &indexText, const QString &subPath);
// The same for the index text's lines as trimmedIndexLines gives them.
QStringList calculateSizes(QStringList lines, const QString &subPath);

// An entry line in the sized form: the line up to its last ":", then the
// position and the size in decimal.
QString sizedForm(const QString &line, qint64 position, qint64 size);

// Size in bytes of the file at path; 0 when there is no such file.
qint64 fileSize(const QString &path);

// Stage 4: every kept timestamp line gets its offset in the cut .sub (the sizes
// of the kept entries before it) as nine hexadecimal digits; the size goes.
QStringList adjustFilePositions(const QStringList &lines);

// Position as at least nine lower-case hexadecimal digits.
QString filePositionText(qint64 position);
