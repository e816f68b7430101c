// The excerpt of an input line that a refusal line shows: safe for a terminal and short
// whatever the line holds.
#pragma once

#include <QString>
#include <QStringView>

// Characters of a line shown at most; a longer line is shown by its first ones and "...".
constexpr int excerptCharacters = 80;

// The first excerptCharacters characters of the UTF-8 line data[0, size), then "..." when
// more follow. A printable character stays as it is; a control or other unprintable
// character is shown as its UTF-8 bytes, each as \xNN (upper-case hex), and so is each
// byte that is no part of valid UTF-8. Reads and builds only what is shown.
QString lineExcerpt(const char *data, qint64 size);

// The same for a decoded line.
QString lineExcerpt(QStringView line);
