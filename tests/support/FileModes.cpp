/*
 * Clears the two file-mode override capabilities from the calling thread's effective set through
 * raw capget and capset calls, keeps the state from before the change, and puts it back in the
 * destructor.
 */
#include "FileModes.h"

#include <cstdint>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The rights that pass over file modes: to read and write any file, and to read and enter any folder.
constexpr uint32_t PassOverModes = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool read(__user_cap_header_struct* header, __user_cap_data_struct* data)
{
    header->version = _LINUX_CAPABILITY_VERSION_3;
    header->pid = 0;
    return ::syscall(SYS_capget, header, data) == 0;
}

} // namespace

FileModesApply::FileModesApply()
{
    // When the capabilities cannot be read, nothing is changed and active() stays false.
    if (!read(&m_header, m_before))
        return;
    if ((m_before[0].effective & PassOverModes) != 0) {
        __user_cap_data_struct less[_LINUX_CAPABILITY_U32S_3];
        for (int i = 0; i < _LINUX_CAPABILITY_U32S_3; ++i)
            less[i] = m_before[i];
        // Only the effective set loses these rights; the permitted set keeps them, which lets the
        // destructor raise them again.
        less[0].effective &= ~PassOverModes;
        if (::syscall(SYS_capset, &m_header, less) != 0)
            return;
        m_changed = true;
    }
    __user_cap_header_struct header;
    __user_cap_data_struct now[_LINUX_CAPABILITY_U32S_3];
    // A fresh read confirms the rights are really gone, whether or not anything was changed here.
    m_active = read(&header, now) && (now[0].effective & PassOverModes) == 0;
}

FileModesApply::~FileModesApply()
{
    if (m_changed)
        ::syscall(SYS_capset, &m_header, m_before);
}
