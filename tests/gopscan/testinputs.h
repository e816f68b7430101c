// Inputs for the counters: in-memory streams, files, and a device whose reads fail.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

// Bytes without any 00 00 01 in them or across their ends.
inline QByteArray filler(int size)
{
    return QByteArray(size, char(0xA5));
}

// `bytes` placed at `offset` of `stream`, which grows with filler as needed.
inline QByteArray placed(QByteArray stream, int offset, const QByteArray &bytes)
{
    if (stream.size() < offset + bytes.size())
        stream += filler(offset + bytes.size() - stream.size());
    return stream.replace(offset, bytes.size(), bytes);
}

// An open in-memory input over `bytes`, read the way the counters read files.
class MemoryInput : public QBuffer
{
public:
    explicit MemoryInput(const QByteArray &bytes)
    {
        setData(bytes);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
};

// An input of `size` bytes whose reads give `delivered` first and then fail, by an error
// (-1) or by giving nothing (0) while the input says it is not at its end.
class FailingInput : public QIODevice
{
public:
    FailingInput(const QByteArray &delivered, qint64 size, qint64 failedReadResult)
        : m_delivered(delivered), m_size(size), m_failedReadResult(failedReadResult)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 left = m_delivered.size() - m_offset;
        if (left <= 0)
            return m_failedReadResult;
        const qint64 count = qMin(left, maxSize);
        std::memcpy(data, m_delivered.constData() + m_offset, size_t(count));
        m_offset += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_delivered;
    qint64 m_size;
    qint64 m_failedReadResult;
    qint64 m_offset = 0;
};

// A pipe over `bytes`: sequential, it hands over at most `piece` bytes per read, says it is at
// its end whenever nothing is waiting, and reads nothing once the bytes are gone.
class PipeInput : public QIODevice
{
public:
    PipeInput(const QByteArray &bytes, qint64 piece) : m_bytes(bytes), m_piece(piece)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin(qMin(m_piece, maxSize), qint64(m_bytes.size()) - m_offset);
        std::memcpy(data, m_bytes.constData() + m_offset, size_t(count));
        m_offset += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_piece;
    qint64 m_offset = 0;
};

// The two ways a read fails before the end, as rows of a column "failedReadResult".
inline void addFailedReadRows()
{
    QTest::addColumn<qint64>("failedReadResult");
    QTest::newRow("read error") << qint64(-1);
    QTest::newRow("nothing read before the end") << qint64(0);
}

// Bytes placed at an offset of a file.
struct FilePiece
{
    qint64 offset;
    QByteArray bytes;
};
Q_DECLARE_METATYPE(FilePiece)

// Writes a file named `name` in `folder`, `size` bytes long, zeros but for the pieces; the zeros
// take no disk space. Returns the file's path, or an empty path on failure.
inline QString writeSparseFile(const QTemporaryDir &folder, const QString &name, qint64 size,
                               const QList<FilePiece> &pieces = {})
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        return QString();
    for (const FilePiece &piece : pieces) {
        if (!file.seek(piece.offset) || file.write(piece.bytes) != piece.bytes.size())
            return QString();
    }
    return path;
}
