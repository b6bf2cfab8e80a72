#pragma once

#include <cstddef>

namespace platform {

// Makes `bytes` of the heap resident in one step, before the first window is built, in huge pages
// where the system offers them. That window's pictures, fonts and backing store then come from pages
// that are already there instead of faulting them in one by one, which on a virtual machine costs some
// 15 microseconds a page. Large blocks come from the heap too (the C library would map each one apart,
// fresh), and a free at the top of the heap no longer hands those pages back at once. Call it first
// thing at start, before any window or thread exists. Returns the bytes made resident: 0 where the
// system cannot do it, which only makes the start slower.
std::size_t reserveStartupHeap(std::size_t bytes);

} // namespace platform
