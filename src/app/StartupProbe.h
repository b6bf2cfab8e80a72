#pragma once

// Times a start for the benchmark (scripts/bench.sh), the program and its bare yardstick window alike.
// From its installation it watches the GUI thread and, at the first moment after the first frame that
// the thread waits for events with nothing pending, prints one line and ends the event loop:
//     startup <first frame> <idle> <longest stall> <peak>
// the first two in microseconds since the epoch (the clock the shell starts its timer on), the longest
// stretch after the first frame in which the thread handled no new event in microseconds, and the
// process's peak resident memory so far in KiB. Install it once the application object exists and before
// the first window is shown.
namespace startupprobe {

void Install();

} // namespace startupprobe
