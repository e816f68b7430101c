// Reading a file's pieces into the search buffer on two threads: a second thread reads every
// other piece ahead and finds its start codes, while this one reads and scans the piece before,
// so that each piece is read and searched in one core's cache.
#pragma once

#include "scan/searchbuffer.h"
#include "scan/startcodeindex.h"

#include <QByteArray>
#include <QIODevice>

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

enum class BlockRead { Appended, EndOfInput, Failed };

class PieceReader
{
public:
    // Reads `input` from its position in pieces of `piece` bytes, ahead only where it is a file
    // of at least a few pieces, the system reads files at a place and has a second core, and
    // the start codes other than slices (01 up to below `slicesBelow`) are not dense (the first
    // piece tells, and any piece read ahead). A buffer that append() fills may work on the
    // reader's memory: the reader outlives it.
    PieceReader(QIODevice &input, int piece, int slicesBelow = 1);
    ~PieceReader();
    PieceReader(const PieceReader &) = delete;
    PieceReader &operator=(const PieceReader &) = delete;

    // Reads the next `size` bytes (the buffer's read block when 0) into the buffer: from a pipe
    // until they are in or the pipe ends, from a file in one read. A piece read ahead is taken
    // only where it came whole; otherwise that piece is read again here, and all after it are
    // read here too. A size other than a piece reads here from then on. EndOfInput when the
    // input was already at its end, Failed when a read gives nothing before the end.
    // The buffer's own work stays below: it never reads the input.
    BlockRead append(SearchBuffer &buffer, int size);
    // How many pieces came from the second thread so far.
    qint64 piecesTakenAhead() const { return m_takenAhead; }

private:
    // A piece's place of the second thread's; each is used by one thread at a time.
    struct Slot
    {
        QByteArray bytes;
        StartCodeIndex index;
        int readAt = 0;  // where the piece's bytes begin in `bytes`
        qint64 got = -1; // bytes read, or -1 for a failed read
        qint64 number = 0;
    };

    BlockRead readHere(SearchBuffer &buffer, int size);
    // One block into the buffer from the input's position.
    BlockRead readBlock(SearchBuffer &buffer, int size);
    BlockRead takeAhead(SearchBuffer &buffer, int size, qint64 number);
    bool canReadAhead(const SearchBuffer &buffer, int size) const;
    // Whether the last piece read, or a piece's index, holds more start codes the scan examines
    // than pay for reading ahead.
    bool denseAtEnd(const SearchBuffer &buffer) const;
    bool dense(const StartCodeIndex &index) const;
    void startAhead();
    void stopAhead();
    // Gives a slot back to the second thread, for a later piece.
    void release(int slot);
    // The second thread: the odd-numbered pieces, in order, while there are slots to read into.
    void readAhead();

    enum class Mode { Undecided, Ahead, Here };

    QIODevice &m_input;
    const int m_piece;
    const qint64 m_start; // the input's position where the first piece begins
    StartCodeValues m_examined; // the values of the start codes that are not slices
    int m_handle = -1;
    Mode m_mode = Mode::Undecided;
    qint64 m_takenAhead = 0;
    std::array<Slot, 3> m_slots;
    int m_lent = -1; // the slot whose bytes the buffer works on, if any
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_readyAdded;
    std::condition_variable m_freeAdded;
    std::atomic<qint64> m_readCount{0}; // pieces put in m_ready so far
    qint64 m_takenCount = 0;            // pieces taken from m_ready so far
    // Shared with the second thread, under m_mutex:
    bool m_stopping = false;
    std::deque<int> m_ready; // slots read ahead, in order
    std::vector<int> m_free; // slots to read the next pieces into
};
