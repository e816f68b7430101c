// Where the Gopscan end-to-end tests find the sample streams and their expected outputs.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

inline QString videoFolder()
{
    return QStringLiteral(SAMPLES_DIR "/video");
}

// The expected output named `name` (a sample's name and an ending), kept beside these tests.
inline QString expectedFile(const QString &name)
{
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("expected/gopscan/") + name);
}

// The whole file, or nothing when it can't be read.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
