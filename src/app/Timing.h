#pragma once

// The program's fixed delays, each named once. A test may run all of them faster by one factor, so
// that their order among themselves stays as it is; the program itself never changes the scale.
namespace timing {

struct Delay
{
    // As the program waits at scale 1.
    int designMs;
    // At the current scale: designMs exactly at scale 1, at least 1 ms otherwise.
    int ms() const;
};

// The wait dialog over the per-device window: shown this long before its work starts; then looks at
// whether both pages are filled once per poll; a refresh leaves the pages alone a while before closing.
inline constexpr Delay WaitDialogClose{2500};
inline constexpr Delay PagePoll{500};
inline constexpr Delay RefreshSettle{2000};

// The worker's look at whether the connected mouse still answers.
inline constexpr Delay OnlineCheck{1300};
// A configuration change reported by the mouse asks for a whole re-read at most this often.
inline constexpr Delay FullReadSpacing{3000};

// A device chosen on the list gets this long before the connection pass opens it.
inline constexpr Delay DeviceSettle{150};
// The back arrow: the cache written and the device page marked, before the connection ends.
inline constexpr Delay BackArrowPause{100};
// The connection ended, before the device list is shown.
inline constexpr Delay ConnectionExitSettle{100};
// Hot-plug notification stopped, before the program closes.
inline constexpr Delay CloseSettle{200};

// The pairing dialog: whether pairing is offered (not to a mouse on its cable), the pairing status, the
// animated dots.
inline constexpr Delay PairingOfferRefresh{100};
inline constexpr Delay PairingPoll{1000};
inline constexpr Delay PairingDots{500};

// One step of a firmware update run.
inline constexpr Delay UpdateStep{1000};

// The screen device's clock: one tick; the time goes out every few ticks.
inline constexpr Delay ScreenClockTick{200};

// A macro saved with new events: the button page waits this long before it asks the macro page for the
// blocks of the buttons bound to it.
inline constexpr Delay MacroPageAnswer{1500};
// An imported macro's events shown in the list, before its file is written.
inline constexpr Delay MacroImportSettle{500};

// 1 in the program. Only tests set another (for example 0.1); it applies to each timer and pause set up
// afterwards.
void setScaleForTests(double scale);
double scale();

} // namespace timing
