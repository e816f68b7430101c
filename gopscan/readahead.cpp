/*
 * Runs one worker thread that reads a single block at a time into a caller's buffer while the
 * caller searches the previous block. start() hands over the buffer and size under the mutex. The
 * thread takes them, reads with the lock released, then posts the result and byte count. finish()
 * waits for that post. The destructor sets m_stopping and joins the thread.
 */
#include "readahead.h"

#include <QMutexLocker>
#include <QThread>

ReadAhead::ReadAhead(QIODevice &input)
    : m_input(input), m_thread(QThread::create([this] { run(); }))
{
    m_thread->start();
}

ReadAhead::~ReadAhead()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_changed.wakeAll();
    }
    m_thread->wait();
}

void ReadAhead::start(char *data, int size)
{
    QMutexLocker lock(&m_mutex);
    m_data = data;
    m_size = size;
    m_reading = true;
    m_changed.wakeAll();
}

BlockRead ReadAhead::finish(int &read)
{
    QMutexLocker lock(&m_mutex);
    while (m_reading)
        m_changed.wait(&m_mutex);
    read = m_read;
    return m_result;
}

void ReadAhead::run()
{
    QMutexLocker lock(&m_mutex);
    for (;;) {
        while (!m_stopping && !(m_reading && m_data))
            m_changed.wait(&m_mutex);
        // A read under way is finished before stopping, so the input is left alone afterwards.
        if (!m_data)
            return;
        char *data = m_data;
        const int size = m_size;
        // Clearing m_data marks the request as taken, so the loop can't read into the same buffer
        // again while m_reading is still true.
        m_data = nullptr;
        lock.unlock();
        int read = 0;
        const BlockRead result = readBlockInto(m_input, data, size, read);
        lock.relock();
        m_result = result;
        m_read = read;
        m_reading = false;
        m_changed.wakeAll();
    }
}
