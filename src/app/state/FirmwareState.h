#pragma once

#include <atomic>

class UpDateRepair;

// A mouse, or receiver, firmware image whose version differs from the device's exists.
extern std::atomic<bool> MouseUpdateAvailable;
extern std::atomic<bool> ReceiverUpdateAvailable;
// Clear while a firmware upgrade or repair runs; the hot-plug handling neither switches pages nor polls then.
extern std::atomic<bool> NoUpgradeRunning;
// Set while the settings page's own upgrade runs.
extern std::atomic<bool> UpgradeBusy;
// Set when the repair dialog starts a repair upgrade, cleared only when that repair ends.
extern std::atomic<bool> RepairRunning;

// The settings page's one repair dialog; null until the settings page has been built.
extern UpDateRepair* RepairDialog;
// Set by the repair dialog while it is shown (the core cannot see the dialog class itself).
extern std::atomic<bool> RepairDialogShown;
// Whether RepairDialog is shown; false while it does not exist.
bool IsRepairDialogVisible();
// Set while the library reports progress of a repair image and has not reported its end; the repair
// dialog's Close and Cancel do nothing meanwhile.
extern std::atomic<bool> RepairFlashing;
