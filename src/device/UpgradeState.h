#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>

class QTimer;

// State of the settings page's firmware update. The library's upgrade callback writes the states and
// flags on its own thread while the page's one-second step polls them, hence the atomics.

// Receiver class (1, 2, 4, 8) of the receiver to update; 0 for none.
extern std::atomic<int> UpdateReceiverClass;
// MID of the model group of the device in use.
extern std::atomic<int> UpdateMid;
// Kind (210 mouse, 211 receiver) of the image last handed to the library.
extern std::atomic<int> UpdateKind;

enum UpgradeStateValue {
    UpgradeIdle = 0,
    UpgradeFlashing = 1,
    UpgradeSucceeded = 2,
    UpgradeFailed = 3,
    UpgradeNoImage = 4
};
extern std::atomic<int> ReceiverUpgradeState;
extern std::atomic<int> MouseUpgradeState;
// 2 while the receiver and then the mouse are flashed: each fills half of the bar.
extern std::atomic<int> UpdateStageCount;

// The page's two one-second step timers; created by the settings page.
extern QTimer* ReceiverCheckTimer;
extern QTimer* MouseCheckTimer;
// Config.ini Option/Transition, read once by the settings page.
extern int TransitionValue;

// The image handed to the library for the flashing in progress; the callback reads its version from it.
void SetFlashingImage(const QByteArray& image);
QByteArray FlashingImage();

// "<per-user folder>/Exception/UpDateLog.txt": the library's log of the last failed upgrade.
QString UpdateLogPath();
// Writes the library's eight log lines of the last upgrade there; false when they could not be written
// whole, the earlier log then kept as it was.
bool WriteUpdateLog();

// The library's upgrade callbacks (library thread). Both handle whichever state is flashing.
void ReceiverUpgradeCallback(const uint8_t* report);
void MouseUpgradeCallback(const uint8_t* report);
