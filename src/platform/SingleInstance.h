#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace platform {

// Keeps one running instance per user and product: a lock file in the per-user folder, held for the
// life of the object. A lock left behind by a process that died (crash, kill) is taken over.
class SingleInstance
{
  public:
    // `folder` defaults to the per-user folder, which must exist.
    explicit SingleInstance(const QString& folder = QString());
    ~SingleInstance();

    // true when this process now holds the lock; false while another instance runs.
    bool acquire();

    QString lockFilePath() const { return m_path; }

  private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace platform
