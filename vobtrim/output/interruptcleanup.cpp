#include "output/interruptcleanup.h"

#include "output/platformfile.h"

#include <QFile>

#include <atomic>
#include <cstring>

namespace {

// A signal handler reaches nothing but static storage, and may only read it: each
// temporary's name is encoded while it is tracked, and published by a lock-free flag.
struct TrackedName
{
    std::atomic<bool> inUse{false};
    char path[4096];
};

static_assert(std::atomic<bool>::is_always_lock_free, "the flag is read inside a signal handler");

// A run writes at most two temporaries at once (the cut .sub and the index).
TrackedName trackedNames[4];

void removeTrackedAndExit(int)
{
    for (TrackedName &name : trackedNames) {
        if (name.inUse.load())
            removeFileNow(name.path);
    }
    exitNow(1);
}

} // namespace

void removeTemporariesOnInterrupt()
{
    onInterruptSignals(removeTrackedAndExit);
}

void trackTemporary(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    for (TrackedName &name : trackedNames) {
        if (name.inUse.load() || encoded.size() >= int(sizeof name.path))
            continue;
        std::memcpy(name.path, encoded.constData(), std::size_t(encoded.size()) + 1);
        name.inUse.store(true);
        return;
    }
}

void forgetTemporary(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    for (TrackedName &name : trackedNames) {
        if (name.inUse.load() && encoded == name.path) {
            name.inUse.store(false);
            return;
        }
    }
}
