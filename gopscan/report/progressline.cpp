/*
 * Formats the total block count as text and prints one progress line per call, numbering blocks
 * from 1.
 */
#include "report/progressline.h"

#include "consolelines.h"

#include <sstream>

// Uses the stream's default formatting: 2.5 stays "2.5", while 1234567.0 becomes "1.23457e+06".
QByteArray blocksAsStreamText(double blocks)
{
    std::ostringstream text;
    text << blocks;
    return QByteArray::fromStdString(text.str());
}

QByteArray blocksAsQtText(double blocks)
{
    return QString::number(blocks, 'g', 6).toLocal8Bit();
}

ProgressLine::ProgressLine(const QByteArray &total, bool enabled)
    : m_prefix(QStringLiteral("Frame count analyse at ").toLocal8Bit()),
      m_suffix(QStringLiteral(" of ").toLocal8Bit() + total + '\n'),
      m_enabled(enabled)
{
}

void ProgressLine::print()
{
    if (!m_enabled)
        return;
    m_line.clear();
    m_line.append(m_prefix).append(QByteArray::number(m_block++)).append(m_suffix);
    // The suffix already ends with a line end, so the whole line goes out in one write.
    printText(m_line);
}
