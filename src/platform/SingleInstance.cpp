#include "platform/SingleInstance.h"

#include "platform/UserFolder.h"

#include <QLockFile>

namespace platform {

SingleInstance::SingleInstance(const QString& folder)
    : m_path((folder.isEmpty() ? userFolder() : folder) + QStringLiteral("/SingleInstance.lock")),
      m_lock(new QLockFile(m_path))
{
    // Only a dead owner makes the lock stale; an instance that has run for days still holds it.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::ownerIsKnown() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    return m_lock->getLockInfo(&pid, &host, &application) && pid > 0;
}

SingleInstance::Result SingleInstance::acquire()
{
    m_error.clear();
    if (m_lock->isLocked() || m_lock->tryLock(0))
        return Result::Acquired;
    if (m_lock->error() == QLockFile::LockFailedError) {
        // The file names a process that QLockFile found alive: another instance.
        if (ownerIsKnown())
            return Result::HeldByLive;
        // A lock file that names no owner (cut by a full disk, or not a lock file at all) belongs to
        // nobody: take it over once.
        m_lock->removeStaleLockFile();
        if (m_lock->tryLock(0))
            return Result::Acquired;
        if (m_lock->error() == QLockFile::LockFailedError && ownerIsKnown())
            return Result::HeldByLive;
    }
    switch (m_lock->error()) {
    case QLockFile::PermissionError:
        m_error = QStringLiteral("the folder of %1 is missing or cannot be written").arg(m_path);
        break;
    case QLockFile::LockFailedError:
        m_error = QStringLiteral("%1 is in the way and cannot be replaced").arg(m_path);
        break;
    default:
        m_error = QStringLiteral("%1 cannot be written (is the disk full?)").arg(m_path);
        break;
    }
    return Result::Unavailable;
}

} // namespace platform
