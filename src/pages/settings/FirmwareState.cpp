#include "FirmwareState.h"

std::atomic<bool> MouseUpdateAvailable{false};
std::atomic<bool> ReceiverUpdateAvailable{false};
std::atomic<bool> NoUpgradeRunning{true};
std::atomic<bool> UpgradeBusy{false};
std::atomic<bool> RepairRunning{false};
UpDateRepair* RepairDialog = nullptr;

bool IsRepairDialogVisible()
{
    // The settings page's repair dialog is not built yet: RepairDialog stays null, never visible.
    return false;
}
