/*
 * Defines the firmware flags, the repair dialog pointer and its visibility test; only
 * NoUpgradeRunning starts set.
 */
#include "app/state/FirmwareState.h"

std::atomic<bool> MouseUpdateAvailable{false};
std::atomic<bool> ReceiverUpdateAvailable{false};
std::atomic<bool> NoUpgradeRunning{true};
std::atomic<bool> UpgradeBusy{false};
std::atomic<bool> RepairRunning{false};
UpDateRepair* RepairDialog = nullptr;
std::atomic<bool> RepairDialogShown{false};

bool IsRepairDialogVisible()
{
    // The pointer and the dialog's shown flag must both hold.
    return RepairDialog != nullptr && RepairDialogShown;
}
std::atomic<bool> RepairFlashing{false};
