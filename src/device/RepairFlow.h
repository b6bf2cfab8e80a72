#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>

// Values of the firmware repair: set by the repair dialog's check (GUI thread) and read by the library's
// upgrade callback, hence the atomics and the guarded name.

// The failure record "kind,receiver class,CID,MID" as split by the last check.
extern QStringList RepairRecordFields;
extern std::atomic<int> RepairReceiverClass;
extern std::atomic<int> RepairCid;
extern std::atomic<int> RepairMid;
// 2 when a receiver image and then a mouse image are flashed: each fills half of the bar.
extern std::atomic<int> RepairStageCount;
// The stage (0 receiver, 1 mouse) whose success removes the failure record; -1 for none.
extern std::atomic<int> RepairFailedStage;
// The image being flashed: 0 receiver, 1 mouse.
extern std::atomic<int> RepairStage;
// Whether a cabled mouse of the model takes the mouse image after the receiver's; decided when the
// repair starts, so the callback reads no list of the GUI thread.
extern std::atomic<bool> RepairMousePresent;

// Key MM of the model group being repaired.
QString RepairMouseImageName();
void SetRepairMouseImageName(const QString& name);

// The upgrade callback handed to the library for a repair (library thread): follows the progress,
// chains the mouse image after the receiver's, writes or removes the failure record. The repair's end is
// reported once it has ended, as one event on the GUI thread.
void AutoRepairCallback(const uint8_t* report);

// Hands an image to the library with AutoRepairCallback; false, with nothing handed over, for no image
// or when the library refuses to start.
bool StartRepairImage(const QByteArray& image);

// The failure record "UpdateFailInfo" of the registry; empty when there is none.
QString RepairFailRecord();
