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

bool SingleInstance::acquire()
{
    return m_lock->isLocked() || m_lock->tryLock(0);
}

} // namespace platform
