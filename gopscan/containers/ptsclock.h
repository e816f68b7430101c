// Presentation time stamps unwrapped across the 33-bit wrap (every 26.5 hours).
#pragma once

#include <QtGlobal>

class PtsClock
{
public:
    // The 33-bit stamp as a time that goes on past the wrap: the value nearest the stamp
    // unwrapped before, so that stamps a little before it (B pictures) stay before it.
    qint64 unwrap(qint64 stamp)
    {
        constexpr qint64 wrap = qint64(1) << 33;
        stamp &= wrap - 1;
        if (!m_started) {
            m_started = true;
            m_last = stamp;
            return stamp;
        }
        qint64 step = (stamp - m_last) % wrap;
        if (step < 0)
            step += wrap;
        if (step >= wrap / 2)
            step -= wrap;
        m_last += step;
        return m_last;
    }

private:
    qint64 m_last = 0;
    bool m_started = false;
};
