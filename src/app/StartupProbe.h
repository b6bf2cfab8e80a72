#pragma once

#include <QElapsedTimer>

// Times a start for the benchmark (scripts/bench.sh), the program and its bare yardstick window alike.
// From its installation it watches the GUI thread and, at the first moment after the first frame that
// the thread waits for events with nothing pending, prints one line and ends the event loop:
//     startup <first frame> <idle> <longest stall> <peak> <input delay> <build>
// the first two in microseconds since the epoch (the clock the shell starts its timer on), the longest
// stretch after the first frame in which the thread handled no new event in microseconds, the process's
// peak resident memory so far in KiB, the delay of the benchmark's press in microseconds (-1 without
// one) and the GUI-thread time spent building windows so far in microseconds. Install it once the
// application object exists and before the first window is shown.
//
// The environment chooses what the run does at its first frame:
//   MOUSECONFIG_BENCH_PRESS=background|tile  a left press is handed to the window, as the window system
//       hands a real one, on an empty spot or on the first device tile ("btn0"; the empty spot when
//       there is none); its delay runs from then until a widget receives it.
//   MOUSECONFIG_BENCH_OPEN=<ms>  a left click on the first device tile, the same way; <ms> later, instead
//       of the line above, it prints
//           open <peak> <resident> <build>
//       memory in KiB and the build's GUI-thread time in microseconds.
namespace startupprobe {

void Install();

// Counts the GUI-thread time of a window build while it lives (nested ones count once).
class BuildTime
{
  public:
    BuildTime();
    ~BuildTime();
    BuildTime(const BuildTime&) = delete;
    BuildTime& operator=(const BuildTime&) = delete;

  private:
    QElapsedTimer m_clock;
    bool m_outermost = false;
};

} // namespace startupprobe
