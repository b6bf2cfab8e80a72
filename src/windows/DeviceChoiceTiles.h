#pragma once

#include "device/DeviceAllInfo.h"
#include "device/DeviceChoiceState.h"

#include <QList>
#include <QString>
#include <QVector>

class QLabel;
class QWidget;
class mytoolButtonEnter;

// The device-choice page's tiles and its hot-plug enumeration. GUI thread only, no lock: the library
// calls the hot-plug callback on the GUI thread and hover and click are Qt events.

// The lists it fills (DeviceChoiceList, FoundDeviceList, ...) are in device/DeviceChoiceState.h.

// The widgets of the tiles, in tile order; rate badges in creation order (a tile without one has none).
extern QList<mytoolButtonEnter*> TileButtons;
extern QList<QLabel*> TileLinkLabels;
extern QList<QLabel*> TileRateBadges;

// The hot-plug callback while the device list is shown.
void OnDeviceChoiceHotPlug();

// Rebuilds the tiles from DeviceChoiceList.
void BuildDeviceTiles();
// Refreshes the online flag and paired address of entry N; RefreshDeviceEntry also identifies the device
// again and sets the pictures of tile N. A number without an entry does nothing.
void RefreshDeviceEntryOnline(int index);
void RefreshDeviceEntry(int index);

// The tile number of an object named "btn" + N; -1 when the rest is no number.
int TileNumberOf(const QString& objectName);

// This page's enumeration and identification, unlike the connection thread's: every device is
// identified, the device in use is never looked at.
namespace DeviceChoice {
// Appends the identified devices to DeviceChoiceList and FoundDeviceList; the two selectors are not used.
void EnumerateDevices(QString vid, QVector<QString> pids, int interfaceSelector, int deviceSelector);
// Fills the record from the device and Config.ini; false drops the device.
bool IdentifyDevice(DeviceAllInfo& info);
} // namespace DeviceChoice
