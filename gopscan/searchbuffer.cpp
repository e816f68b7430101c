/*
 * Holds the input a block at a time: each append slides the unconsumed tail to the front and reads
 * one block after it, while m_streamOffset turns buffer indices into stream offsets.
 */
#include "searchbuffer.h"

#include <algorithm>
#include <cstring>

namespace {
// Room for the few bytes of a start code that a block boundary splits.
constexpr int tailReserve = 64;
}

SearchBuffer::SearchBuffer(int readBlock)
    : m_bytes(readBlock + tailReserve, '\0'), m_readBlock(readBlock)
{
}

BlockRead SearchBuffer::appendBlock(QIODevice &input)
{
    if (input.atEnd())
        return BlockRead::EndOfInput;
    const int kept = m_end - m_searchFrom;
    // A tail longer than tailReserve grows the buffer, which is never shrunk here.
    if (kept + m_readBlock > m_bytes.size())
        m_bytes.resize(kept + m_readBlock);
    char *bytes = m_bytes.data();
    std::memmove(bytes, bytes + m_searchFrom, size_t(kept));
    m_streamOffset += m_searchFrom;
    m_searchFrom = 0;
    m_end = kept;
    const qint64 read = input.read(bytes + kept, m_readBlock);
    // A zero-byte read before the end counts as a failure.
    if (read < 0 || (read == 0 && !input.atEnd()))
        return BlockRead::Failed;
    if (read == 0)
        return BlockRead::EndOfInput;
    m_end += int(read);
    return BlockRead::Appended;
}

void SearchBuffer::consumeTo(int index)
{
    m_searchFrom = index;
    m_consumedUpTo = m_streamOffset + index;
}

void SearchBuffer::resumeSearchAt(int index)
{
    // Takes the later position, so it never undoes consumeTo.
    m_searchFrom = std::max(m_searchFrom, index);
}
