#pragma once

#include <linux/capability.h>

// Makes the calling thread meet file modes as a user's program does: while it lives, root's rights to read,
// write and enter any file are set aside (taken out of the thread's effective capabilities), and they come
// back when it goes out of scope. Root keeps owning its files, so a folder made by the test stays
// reachable wherever TMPDIR lies. A thread without those rights is left as it is. The kernel still answers
// access() (QFileInfo::isReadable, isWritable) from root's full rights: only opening, making and renaming
// files meet the modes.
class FileModesApply
{
  public:
    FileModesApply();
    ~FileModesApply();
    FileModesApply(const FileModesApply&) = delete;
    FileModesApply& operator=(const FileModesApply&) = delete;

    // False when a right to pass over file modes is still in effect.
    bool active() const { return m_active; }

  private:
    __user_cap_header_struct m_header = {};
    __user_cap_data_struct m_before[_LINUX_CAPABILITY_U32S_3] = {};
    bool m_changed = false;
    bool m_active = false;
};
