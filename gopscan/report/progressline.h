// The progress line "Frame count analyse at K of T", printed once per read block.
#pragma once

#include <QByteArray>
#include <QString>

// T as the standard error stream writes a double by default (at most six significant digits).
QByteArray blocksAsStreamText(double blocks);
// T as QString::number writes it in the general format with six significant digits.
QByteArray blocksAsQtText(double blocks);

class ProgressLine
{
public:
    // `total` is T as text; a disabled progress line prints nothing.
    ProgressLine(const QByteArray &total, bool enabled);

    // Prints the line for the next block (K counts from 1) unless disabled.
    void print();

private:
    QByteArray m_prefix;
    QByteArray m_suffix;
    QByteArray m_line;
    qint64 m_block = 1;
    bool m_enabled;
};
