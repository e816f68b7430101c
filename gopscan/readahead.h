// Reading the next block of an input on a thread of its own while the caller searches this one.
#pragma once

#include "searchbuffer.h"

#include <QIODevice>
#include <QMutex>
#include <QWaitCondition>

#include <memory>

class QThread;

class ReadAhead
{
public:
    // Nothing touches `input` but this object's thread until the destructor has returned.
    explicit ReadAhead(QIODevice &input);
    // Waits for a read still under way.
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // Starts reading up to `size` bytes into `data`, which stays untouched by the caller until
    // finish() has returned. One read at a time.
    void start(char *data, int size);
    // Waits for the read started last; its outcome as readBlockInto tells it.
    BlockRead finish(int &read);

private:
    void run();

    QIODevice &m_input;
    QMutex m_mutex;
    QWaitCondition m_changed;
    char *m_data = nullptr; // the read asked for, until the thread takes it
    int m_size = 0;
    bool m_reading = false; // asked for or under way
    bool m_stopping = false;
    BlockRead m_result = BlockRead::EndOfInput;
    int m_read = 0;
    std::unique_ptr<QThread> m_thread;
};
