// The reading loop of a count: one block (or piece) at a time into the search buffer, which the
// caller then walks before it asks for the next.
#pragma once

#include "report/progressline.h"
#include "scan/piecereader.h"
#include "scan/searchbuffer.h"

#include <QIODevice>

#include <limits>

struct ScanScheme
{
    int readBlock;
    int smallestSearched;  // a search buffer shorter than this right after a read ends the scan
    qint64 bufferCap = std::numeric_limits<qint64>::max(); // more unconsumed bytes end the scan
    // Start codes from 01 up to below this are slices, which the scan passes over unexamined
    // (MPEG-2's, below B0); only the others tell whether a file's start codes are sparse enough
    // to be read on two threads.
    int slicesBelow = 1;
};

// The line the scan prints when its buffer cap is exceeded: it names 20MB whatever the cap is.
constexpr char bufferCapLine[] = "Read 20MB and found no frame!";

enum class ScanEnd { Completed, ReadFailed, BufferCapExceeded };

// Reads the input to its end, block by block, printing one progress line per read block. Each
// next() puts the next bytes to walk into buffer(): a whole block, or each piece of a file's
// block as it arrives where the block cannot reach the cap, which prints the same lines. The
// caller walks them and asks for the next; the scan never calls back. Prints the buffer cap
// message itself; a read failure is left to the caller to report.
class BlockScan
{
public:
    BlockScan(QIODevice &input, const ScanScheme &scheme, ProgressLine &progress);
    BlockScan(const BlockScan &) = delete;
    BlockScan &operator=(const BlockScan &) = delete;

    // True when new bytes are in the buffer to be walked; false when the scan has ended, as
    // end() says.
    bool next();
    SearchBuffer &buffer() { return m_buffer; }
    ScanEnd end() const { return m_end; }

private:
    // The rest of the block being read: its next piece, if the last one came whole.
    bool nextPiece();

    const ScanScheme m_scheme;
    ProgressLine &m_progress;
    const int m_piece;
    PieceReader m_reader; // before the buffer, which may work on the reader's memory
    SearchBuffer m_buffer;
    int m_asked = 0;       // bytes asked of the last read
    int m_blockRead = -1;  // bytes of the block being read so far; -1 between blocks
    ScanEnd m_end = ScanEnd::Completed;
};
