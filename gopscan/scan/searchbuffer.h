// The not yet consumed bytes of an input, handed over block by block by its reader into one
// reused buffer (or lent in place), and the searches over them.
#pragma once

#include "scan/startcodeindex.h"

#include <QByteArray>

class SearchBuffer
{
public:
    explicit SearchBuffer(int readBlock);
    SearchBuffer(const SearchBuffer &) = delete;
    SearchBuffer &operator=(const SearchBuffer &) = delete;

    // The place for the next block of `size` bytes (at most the read block; all of it when 0)
    // after the bytes still to be searched, the bytes before them dropped first; the reader
    // writes the block's bytes there and hands them over with endBlock(). Returns the place and
    // puts the size there is room for into `size`.
    char *startBlock(int &size);
    // Hands over the `read` bytes written at the place startBlock() gave (none at the end).
    void endBlock(int read);
    // The bytes the last block brought.
    int lastRead() const { return m_lastRead; }

    // The bytes from searchFrom() to end().
    QByteArray searchedBytes() const
    {
        return QByteArray(reinterpret_cast<const char *>(m_data) + m_searchFrom,
                          m_end - m_searchFrom);
    }
    const uchar *data() const { return m_data; }
    int allocatedBytes() const { return m_bytes.size(); }
    // The first index that the next search looks at; the bytes before it are not kept.
    int searchFrom() const { return m_searchFrom; }
    // One past the last valid index.
    int end() const { return m_end; }
    // Bytes read since the last consumption, including any no longer kept in memory.
    qint64 unconsumedBytes() const { return m_streamOffset + m_end - m_consumedUpTo; }
    // Bytes read so far.
    qint64 bytesRead() const { return m_streamOffset + m_end; }

    // Consumes everything before `index`; the next search starts there.
    void consumeTo(int index);
    // Lets the next search start at `index` without consuming: the bytes before it hold no
    // start code, so only the bytes from there on are kept for the next block.
    void resumeSearchAt(int index);

    // Puts `size` bytes read elsewhere after the bytes still to be searched, as a block written
    // at startBlock() would be: the bytes at `readAt` of `bytes`, which lie at `position` in the input,
    // with their start codes in `index`. The kept bytes are copied before them, and the buffer
    // works on `bytes` and `index` in place until the next startBlock or borrowBytes, which
    // copies what it keeps of them first; the caller keeps them unchanged until then. False,
    // with nothing changed, where `position` is not where the next read would begin or the kept
    // bytes do not fit before `readAt`.
    bool borrowBytes(uchar *bytes, int readAt, int size, const StartCodeIndex &index,
                     qint64 position);

    // The searches of startcodesearch.h on data(), taking the start codes of bytes that came
    // with an index from it.
    int findStartCodes(int from, int end, const StartCodePattern &pattern, int *found,
                       int capacity) const
    {
        if (!m_index)
            return ::findStartCodes(m_data, from, end, pattern, found, capacity);
        return findStartCodesIndexed(m_data, *m_index, from, end, pattern, found, capacity);
    }
    int findStartCodesAmong(int from, int end, const StartCodeValues &values, int *found,
                            int capacity) const
    {
        if (!m_index)
            return ::findStartCodesAmong(m_data, from, end, values, found, capacity);
        return findStartCodesAmongIndexed(m_data, *m_index, from, end, values, found, capacity);
    }
    int findLastStartCodeBelow(int from, int end, int below) const
    {
        if (!m_index)
            return ::findLastStartCodeBelow(m_data, from, end, below);
        return findLastStartCodeBelowIndexed(m_data, *m_index, from, end, below);
    }

private:
    // Where bytes were lent: copies the kept ones into the buffer's own.
    void copyLentBytes();

    QByteArray m_bytes;
    const uchar *m_data; // m_bytes, or the bytes lent by borrowBytes
    const StartCodeIndex *m_index = nullptr; // of the bytes lent, if any
    int m_readBlock;
    int m_searchFrom = 0;
    int m_end = 0;
    int m_lastRead = 0;
    qint64 m_streamOffset = 0; // position in the input of m_data[0]
    qint64 m_consumedUpTo = 0; // position in the input of the first unconsumed byte
};
