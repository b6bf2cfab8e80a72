#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace platform {

// Keeps one running instance per user and product: a lock file in the per-user folder, held for the
// life of the object. A lock left behind by a process that died (crash, kill) is taken over; where it
// cannot be (a read-only or full folder), the program runs without a lock rather than refuse to start.
class SingleInstance
{
  public:
    enum class Result {
        Acquired,   // this process now holds the lock
        HeldByLive, // another running instance holds it
        Unavailable // no lock can be made (missing or unwritable folder, full disk): see error()
    };

    // `folder` defaults to the per-user folder, which must exist.
    explicit SingleInstance(const QString& folder = QString());
    ~SingleInstance();

    // Only a live owner of the lock means another instance; any other failure is Unavailable.
    Result acquire();
    // Why the last acquire() gave Unavailable.
    QString error() const { return m_error; }

    QString lockFilePath() const { return m_path; }

  private:
    // The lock names a running process of this program.
    bool ownerIsAlive() const;

    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    QString m_error;
};

} // namespace platform
