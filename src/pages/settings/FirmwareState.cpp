#include "FirmwareState.h"

#if __has_include("UpDateRepair.h")
#include "UpDateRepair.h"
#define HAVE_REPAIR_DIALOG 1
#endif

std::atomic<bool> MouseUpdateAvailable{false};
std::atomic<bool> ReceiverUpdateAvailable{false};
std::atomic<bool> NoUpgradeRunning{true};
std::atomic<bool> UpgradeBusy{false};
std::atomic<bool> RepairRunning{false};
UpDateRepair* RepairDialog = nullptr;

bool IsRepairDialogVisible()
{
#ifdef HAVE_REPAIR_DIALOG
    return RepairDialog && RepairDialog->isVisible();
#else
    return false;
#endif
}
