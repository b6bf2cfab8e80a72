#pragma once

#include <sys/resource.h>

// Stands in for a full disk: while it lives, no file of this process may grow past `bytes` (a write
// beyond fails with EFBIG, the signal that would end the process is ignored). The old limit and signal
// handling come back when it goes out of scope.
class FileSizeLimit
{
  public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const { return m_active; }

  private:
    struct rlimit m_old = {};
    void (*m_oldHandler)(int) = nullptr;
    bool m_active = false;
};
