// Captures what the code under test writes to standard error, for the span of one object.
#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <iostream>
#include <sstream>
#include <string>

class StandardErrorCapture
{
public:
    StandardErrorCapture() : m_previous(std::cerr.rdbuf(m_captured.rdbuf())) {}
    ~StandardErrorCapture() { std::cerr.rdbuf(m_previous); }
    StandardErrorCapture(const StandardErrorCapture &) = delete;
    StandardErrorCapture &operator=(const StandardErrorCapture &) = delete;

    QByteArray text() const { return QByteArray::fromStdString(m_captured.str()); }
    // The text split at line ends; a final line end gives no empty last entry.
    QByteArrayList lines() const
    {
        QByteArrayList result = text().split('\n');
        if (!result.isEmpty() && result.last().isEmpty())
            result.removeLast();
        return result;
    }

private:
    std::ostringstream m_captured;
    std::streambuf *m_previous;
};
