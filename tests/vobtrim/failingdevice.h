// A device whose reads fail from a byte on, as a bad disk's do: the fake that read-failure
// tests of the .sub and index readers stand on.
#pragma once

#include <QBuffer>

class FailingBuffer : public QBuffer
{
public:
    FailingBuffer(QByteArray *data, qint64 failFrom)
        : QBuffer(data)
        , failFrom(failFrom)
    {
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        return pos() >= failFrom ? -1 : QBuffer::readData(data, qMin(maxSize, failFrom - pos()));
    }

private:
    qint64 failFrom;
};
