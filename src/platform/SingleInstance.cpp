#include "platform/SingleInstance.h"

#include "platform/UserFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>
#include <signal.h>
#include <sys/types.h>

namespace platform {

SingleInstance::SingleInstance(const QString& folder)
    : m_path((folder.isEmpty() ? userFolder() : folder) + QStringLiteral("/SingleInstance.lock")),
      m_lock(new QLockFile(m_path))
{
    // Only a dead owner makes the lock stale; an instance that has run for days still holds it.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

namespace {

// The file name of a process's program, empty when it cannot be read.
QString programOf(qint64 pid)
{
    QString target = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    // A program replaced while it runs (an update) still names its old file, marked as deleted.
    target.remove(QStringLiteral(" (deleted)"));
    return QFileInfo(target).fileName();
}

} // namespace

bool SingleInstance::ownerIsAlive() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!m_lock->getLockInfo(&pid, &host, &application) || pid <= 0)
        return false;
    // Another machine's process (a shared home folder) cannot be looked at: count it as running.
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return true;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    // After a crash the number may have gone to another program, also one of another user (whose
    // program cannot be read): the owner lives only if the number runs this program.
    const QString owner = programOf(pid);
    return !owner.isEmpty() && owner == programOf(QCoreApplication::applicationPid());
}

SingleInstance::Result SingleInstance::acquire()
{
    m_error.clear();
    if (m_lock->isLocked() || m_lock->tryLock(0))
        return Result::Acquired;
    if (m_lock->error() == QLockFile::LockFailedError) {
        // QLockFile takes over a stale lock only where it can remove it, and counts a process number
        // that another program has taken since the crash as the owner: on a read-only or full folder
        // such a lock stays. Only this program running under the number means another instance.
        if (ownerIsAlive())
            return Result::HeldByLive;
        // A lock file that names no live owner (cut by a full disk, not a lock file at all, or left
        // by a crash) belongs to nobody: take it over once.
        m_lock->removeStaleLockFile();
        if (m_lock->tryLock(0))
            return Result::Acquired;
        if (m_lock->error() == QLockFile::LockFailedError && ownerIsAlive())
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
