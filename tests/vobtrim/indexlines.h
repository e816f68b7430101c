// Small builders of index lines and cut lists for the stage tests.
#pragma once

#include <QString>
#include <QStringList>

// A timestamp line at the time code, with the given rest of the line.
inline QString entryAt(const QString &timeCode, const char *rest = ", filepos: 000000000")
{
    return QStringLiteral("timestamp: ") + timeCode + QString::fromLatin1(rest);
}

inline QStringList listOf(const char *commaSeparated)
{
    return QString::fromLatin1(commaSeparated).split(QLatin1Char(','));
}
