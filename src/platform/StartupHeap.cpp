#include "platform/StartupHeap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

#if defined(__linux__) && defined(__GLIBC__)

namespace {
// madvise(MADV_POPULATE_WRITE), Linux 5.14: older kernels refuse it with EINVAL.
constexpr int PopulateWrite = 23;
constexpr std::size_t LargeBlock = std::size_t(4) << 20;
} // namespace

std::size_t reserveStartupHeap(std::size_t bytes)
{
    if (bytes == 0)
        return 0;
    // Keep the reserve (and later large pictures) in the heap: the threshold above which blocks are
    // mapped apart, and the free space at the top that is kept rather than given back.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(bytes + LargeBlock));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * bytes + LargeBlock));

    void* volatile block = std::malloc(bytes); // volatile: the pair must not be optimised away
    const auto base = reinterpret_cast<std::uintptr_t>(static_cast<void*>(block));
    std::free(block);
    const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // Only a block at the top of the sbrk heap stays there once freed; a sanitizer's allocator, for
    // one, keeps its blocks elsewhere.
    if (base == 0 || base >= top || top - base < bytes)
        return 0;
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = (base + page - 1) & ~(page - 1);
    const std::uintptr_t end = top & ~(page - 1);
    if (end <= start)
        return 0;
    // Huge pages where the system has them: in a virtual machine the first write to each 4 KiB page
    // costs a fault in the host as well, even once the kernel here has made it resident, and the
    // window's backing store alone spans 700 such pages. A 2 MiB page pays that once. Refused (no
    // transparent huge pages), the reserve is made of small pages as before.
    madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    if (madvise(reinterpret_cast<void*>(start), end - start, PopulateWrite) != 0)
        return 0;
    return end - start;
}

#else

std::size_t reserveStartupHeap(std::size_t)
{
    return 0;
}

#endif

} // namespace platform
