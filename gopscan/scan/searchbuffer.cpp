#include "scan/searchbuffer.h"

#include <algorithm>
#include <cstring>

namespace {
// Room for the few bytes of a start code that a block boundary splits.
constexpr int tailReserve = 64;
// Reads land at an address that is a multiple of this: the kernel copies into whole cache lines
// a tenth faster than into lines it has to share with the bytes before.
constexpr quintptr readAlignment = 64;

} // namespace

SearchBuffer::SearchBuffer(int readBlock)
    : m_bytes(readBlock + tailReserve + int(readAlignment), Qt::Uninitialized),
      m_data(reinterpret_cast<const uchar *>(m_bytes.constData())), m_readBlock(readBlock)
{
}

void SearchBuffer::copyLentBytes()
{
    if (m_data == reinterpret_cast<const uchar *>(m_bytes.constData()))
        return;
    const int kept = m_end - m_searchFrom;
    if (kept > m_bytes.size())
        m_bytes.resize(kept);
    std::memcpy(m_bytes.data(), m_data + m_searchFrom, size_t(kept));
    m_streamOffset += m_searchFrom;
    m_searchFrom = 0;
    m_end = kept;
    m_data = reinterpret_cast<const uchar *>(m_bytes.constData());
    m_index = nullptr;
}

char *SearchBuffer::startBlock(int &size)
{
    copyLentBytes();
    m_lastRead = 0;
    if (size <= 0 || size > m_readBlock)
        size = m_readBlock;
    const int kept = m_end - m_searchFrom;
    if (kept + int(readAlignment) + size > m_bytes.size())
        m_bytes.resize(kept + int(readAlignment) + size);
    char *bytes = m_bytes.data();
    m_data = reinterpret_cast<const uchar *>(bytes);
    // The kept bytes go right before the first aligned address after them.
    const quintptr address = quintptr(bytes) + quintptr(kept);
    const int readAt = kept + int((readAlignment - address % readAlignment) % readAlignment);
    const int keptFrom = readAt - kept;
    std::memmove(bytes + keptFrom, bytes + m_searchFrom, size_t(kept));
    m_streamOffset += m_searchFrom - keptFrom;
    m_searchFrom = keptFrom;
    m_end = readAt;
    return bytes + readAt;
}

void SearchBuffer::endBlock(int read)
{
    m_end += read;
    m_lastRead = read;
}

void SearchBuffer::consumeTo(int index)
{
    m_searchFrom = index;
    m_consumedUpTo = m_streamOffset + index;
}

void SearchBuffer::resumeSearchAt(int index)
{
    m_searchFrom = std::max(m_searchFrom, index);
}

bool SearchBuffer::borrowBytes(uchar *bytes, int readAt, int size, const StartCodeIndex &index,
                               qint64 position)
{
    const int kept = m_end - m_searchFrom;
    if (position != bytesRead() || kept > readAt)
        return false;
    std::memcpy(bytes + readAt - kept, m_data + m_searchFrom, size_t(kept));
    m_streamOffset = position - readAt;
    m_searchFrom = readAt - kept;
    m_end = readAt + size;
    m_lastRead = size;
    m_data = bytes;
    m_index = &index;
    return true;
}
