// The index file's text: read whole and decoded as a text stream decodes it, at most
// maxIndexFileSize bytes however far the file grows while it is read.
#pragma once

#include <QString>

class QIODevice;

// The whole text of the file at path, decoded with the named codec ("auto": a
// byte-order mark decides, else the locale's codec). Null when it can't be
// opened, a read fails part-way, or it holds more than maxIndexFileSize bytes.
QString loadIndexText(const QString &path, const QString &codecName);
// The same for an open device, read to its end.
QString loadIndexText(QIODevice &device, const QString &codecName);
