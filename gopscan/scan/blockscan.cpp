#include "scan/blockscan.h"

#include "consolelines.h"

#include <algorithm>

namespace {

// A file's read block is read in pieces of this size, each scanned while it is still in the
// processor's cache; copying a whole block first would push it out before the scan.
constexpr int cachedPiece = 262144;

} // namespace

BlockScan::BlockScan(QIODevice &input, const ScanScheme &scheme, ProgressLine &progress)
    : m_scheme(scheme), m_progress(progress),
      // A pipe hands over whatever it holds, so it is read a whole block at a time.
      m_piece(input.isSequential() ? scheme.readBlock : std::min(cachedPiece, scheme.readBlock)),
      m_reader(input, m_piece, scheme.slicesBelow), m_buffer(scheme.readBlock)
{
}

bool BlockScan::next()
{
    if (m_blockRead >= 0) {
        if (nextPiece())
            return true;
        m_blockRead = -1;
    }
    // The cap and the short-buffer rule are measured when the whole block is in. Scanning a
    // block before that is safe only where the block cannot take the unconsumed bytes over the
    // cap; then only the first piece is needed to tell, since a full piece is longer than the
    // smallest searched buffer.
    const bool byPieces = m_piece < m_scheme.readBlock
                          && m_buffer.unconsumedBytes() + m_scheme.readBlock <= m_scheme.bufferCap;
    m_asked = byPieces ? m_piece : m_scheme.readBlock;
    switch (m_reader.append(m_buffer, m_asked)) {
    case BlockRead::Failed:
        m_end = ScanEnd::ReadFailed;
        return false;
    case BlockRead::EndOfInput:
        m_end = ScanEnd::Completed;
        return false;
    case BlockRead::Appended:
        break;
    }
    if (m_buffer.unconsumedBytes() > m_scheme.bufferCap) {
        printLine(QByteArray(bufferCapLine));
        m_end = ScanEnd::BufferCapExceeded;
        return false;
    }
    if (m_buffer.unconsumedBytes() < m_scheme.smallestSearched) {
        m_end = ScanEnd::Completed;
        return false;
    }
    m_progress.print();
    m_blockRead = m_buffer.lastRead();
    return true;
}

bool BlockScan::nextPiece()
{
    // A short piece ends the block, as a short read ends a block; a failed read ends it too,
    // and the next block's read tells the failure.
    if (m_buffer.lastRead() != m_asked || m_blockRead >= m_scheme.readBlock)
        return false;
    m_asked = std::min(m_piece, m_scheme.readBlock - m_blockRead);
    if (m_reader.append(m_buffer, m_asked) != BlockRead::Appended)
        return false;
    m_blockRead += m_buffer.lastRead();
    return true;
}
