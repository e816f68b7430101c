#include "scan/piecereader.h"

#include "platform.h"
#include "readuntildone.h"

#include <QFile>

#include <utility>

namespace {
// Room before a piece read ahead for the bytes kept from the piece before it: more than a scan
// keeps unless a unit is still open, which then costs that piece a read here.
constexpr int keptRoom = 131072;
// Reads land at an address that is a multiple of this, as in SearchBuffer.
constexpr quintptr readAlignment = 64;
// Smaller files are read on one thread: a second one would not pay for its start.
constexpr int fewestPieces = 4;
// Denser start codes are scanned faster on one thread: the scan examines many units whose bytes
// would lie in the other core's cache. One every 2 KiB is more than a stream of pictures of a
// few KB, each in a few slices, has (not counting the slices of MPEG-2, which are not examined).
constexpr int mostStartCodesAhead = 128;
// How long the scan waits for a piece read ahead before it sleeps: some tens of microseconds,
// about what a piece takes to read, where waking from a sleep can take as long again on a
// virtual machine.
constexpr int waitsBeforeSleeping = 2000;

} // namespace

PieceReader::PieceReader(QIODevice &input, int piece, int slicesBelow)
    : m_input(input), m_piece(piece), m_start(input.isSequential() ? 0 : input.pos())
{
    for (int value = 0; value < 256; ++value)
        m_examined.contains[size_t(value)] = value == 0 || value >= slicesBelow;
}

PieceReader::~PieceReader()
{
    stopAhead();
}

BlockRead PieceReader::append(SearchBuffer &buffer, int size)
{
    if (m_mode == Mode::Undecided) {
        // The first piece is read here; the second thread starts where its start codes are not
        // too dense.
        const bool mayReadAhead = canReadAhead(buffer, size);
        m_mode = Mode::Here;
        const BlockRead read = readHere(buffer, size);
        if (mayReadAhead && read == BlockRead::Appended && buffer.lastRead() == size
            && !denseAtEnd(buffer))
            startAhead();
        return read;
    }
    if (m_mode == Mode::Ahead && (size != m_piece || buffer.bytesRead() % m_piece != 0))
        stopAhead();
    if (m_mode == Mode::Here)
        return readHere(buffer, size);
    const qint64 number = buffer.bytesRead() / m_piece;
    if (number % 2 == 1)
        return takeAhead(buffer, size, number);
    const BlockRead read = readHere(buffer, size);
    if (read != BlockRead::Appended || buffer.lastRead() != size)
        stopAhead();
    return read;
}

bool PieceReader::canReadAhead(const SearchBuffer &buffer, int size) const
{
    auto *file = qobject_cast<QFile *>(&m_input);
    return file && !file->isSequential() && canReadAt() && size == m_piece
           && buffer.bytesRead() == 0 && std::thread::hardware_concurrency() >= 2
           && file->size() - m_start >= qint64(fewestPieces) * m_piece;
}

bool PieceReader::denseAtEnd(const SearchBuffer &buffer) const
{
    int found[mostStartCodesAhead + 1];
    return buffer.findStartCodesAmong(buffer.end() - buffer.lastRead(), buffer.end(), m_examined,
                                      found, mostStartCodesAhead + 1)
           > mostStartCodesAhead;
}

bool PieceReader::dense(const StartCodeIndex &index) const
{
    int examined = 0;
    for (const uchar value : index.values)
        examined += int(m_examined.contains[value]);
    return examined > mostStartCodesAhead;
}

BlockRead PieceReader::readHere(SearchBuffer &buffer, int size)
{
    // After pieces read ahead, the input's own position is behind.
    const qint64 at = m_start + buffer.bytesRead();
    BlockRead read = BlockRead::Failed;
    if (m_input.isSequential() || m_input.pos() == at || m_input.seek(at))
        read = readBlock(buffer, size);
    // The buffer has copied what it keeps of a lent piece, or has gone past its end.
    if (m_lent >= 0) {
        release(m_lent);
        m_lent = -1;
    }
    return read;
}

BlockRead PieceReader::readBlock(SearchBuffer &buffer, int size)
{
    char *room = buffer.startBlock(size);
    // A pipe says it is at its end whenever nothing is waiting in it; only a read tells.
    const bool pipe = m_input.isSequential();
    if (!pipe && m_input.atEnd())
        return BlockRead::EndOfInput;
    // A pipe hands over what it holds at the moment, so reads from it go on until the block is
    // full or the pipe ends; a file gives the block at once.
    const qint64 read = pipe ? readUntilDone(m_input, room, size) : m_input.read(room, size);
    if (read < 0 || (read == 0 && !pipe && !m_input.atEnd()))
        return BlockRead::Failed;
    if (read == 0)
        return BlockRead::EndOfInput;
    buffer.endBlock(int(read));
    return BlockRead::Appended;
}

BlockRead PieceReader::takeAhead(SearchBuffer &buffer, int size, qint64 number)
{
    for (int i = 0; i < waitsBeforeSleeping && m_readCount.load() == m_takenCount; ++i)
        waitBriefly();
    int taken;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_readyAdded.wait(lock, [this] { return !m_ready.empty(); });
        taken = m_ready.front();
        m_ready.pop_front();
    }
    ++m_takenCount;
    Slot &slot = m_slots[size_t(taken)];
    const bool whole = slot.number == number && slot.got == size;
    // Start codes grown dense end the reading ahead after this piece.
    const bool grownDense = dense(slot.index);
    const bool lent = whole
                      && buffer.borrowBytes(reinterpret_cast<uchar *>(slot.bytes.data()),
                                            slot.readAt, size, slot.index, number * m_piece);
    if (lent) {
        // The buffer has copied what it keeps of the piece lent before.
        if (m_lent >= 0)
            release(m_lent);
        m_lent = taken;
        ++m_takenAhead;
    } else {
        release(taken);
    }
    if (!whole || grownDense)
        stopAhead(); // the second thread ended at that read, or is no longer wanted
    if (lent)
        return BlockRead::Appended;
    const BlockRead read = readHere(buffer, size);
    if (read != BlockRead::Appended || buffer.lastRead() != size)
        stopAhead();
    return read;
}

void PieceReader::release(int slot)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_free.push_back(slot);
    }
    m_freeAdded.notify_one();
}

void PieceReader::startAhead()
{
    m_handle = static_cast<QFile &>(m_input).handle();
    for (int slot = 0; slot < int(m_slots.size()); ++slot)
        m_free.push_back(slot);
    m_mode = Mode::Ahead;
    m_thread = std::thread(&PieceReader::readAhead, this);
}

void PieceReader::stopAhead()
{
    if (m_mode == Mode::Ahead) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_freeAdded.notify_one();
        m_thread.join();
        // A lent slot stays lent until the buffer has copied what it keeps of it.
    }
    m_mode = Mode::Here;
}

void PieceReader::readAhead()
{
    for (qint64 number = 1;; number += 2) {
        int free;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_freeAdded.wait(lock, [this] { return m_stopping || !m_free.empty(); });
            if (m_stopping)
                return;
            free = m_free.back();
            m_free.pop_back();
        }
        Slot &slot = m_slots[size_t(free)];
        const int room = keptRoom + int(readAlignment) + m_piece;
        if (slot.bytes.size() < room)
            slot.bytes.resize(room);
        char *bytes = slot.bytes.data();
        const quintptr address = quintptr(bytes) + quintptr(keptRoom);
        slot.readAt = keptRoom + int((readAlignment - address % readAlignment) % readAlignment);
        slot.number = number;
        slot.got = readAt(m_handle, bytes + slot.readAt, m_piece, m_start + number * m_piece);
        const bool whole = slot.got == m_piece;
        if (whole)
            indexStartCodes(slot.index, reinterpret_cast<const uchar *>(bytes), slot.readAt,
                            slot.readAt + m_piece);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ready.push_back(free);
            ++m_readCount;
        }
        m_readyAdded.notify_one();
        if (!whole)
            return;
    }
}
