#pragma once

// Waits `ms` milliseconds on the monotonic clock while the calling thread's events keep flowing (a
// pause of the program's own that must not freeze its windows or the device data queued to them).
void WaitProcessingEvents(int ms);
