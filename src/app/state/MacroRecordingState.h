#pragma once

#include <atomic>

// Set while the macro page records keyboard input; the top-level window ignores key presses then.
extern std::atomic<bool> MacroRecording;
