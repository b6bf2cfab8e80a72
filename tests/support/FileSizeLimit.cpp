/*
 * Lowers the soft file-size limit while keeping the hard limit, and ignores SIGXFSZ, so that
 * oversized writes fail instead of ending the process.
 */
#include "FileSizeLimit.h"

#include <csignal>

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    if (getrlimit(RLIMIT_FSIZE, &m_old) != 0)
        return;
    // Ignored even when setrlimit then fails, until the destructor runs.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = m_old;
    limit.rlim_cur = bytes;
    m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    if (m_active)
        setrlimit(RLIMIT_FSIZE, &m_old);
    // When getrlimit failed, no handler was saved, so SIGXFSZ goes back to its default action.
    std::signal(SIGXFSZ, m_oldHandler ? m_oldHandler : SIG_DFL);
}
