#pragma once

#include "device/DeviceAllInfo.h"
#include "platform/hidusb/HIDUsb.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// What the device-choice page found, for the dialogs that the page and the settings page both open.
// Filled by the page's hot-plug enumeration; GUI thread only, no lock.

// The devices shown as tiles, in tile order: entry N belongs to the tile named "btn" + N.
extern QList<DeviceAllInfo> DeviceChoiceList;
// Every device the last enumeration identified, including the receivers the tiles hide.
extern QList<DeviceAllInfo> FoundDeviceList;
// Option lists Wireless_PID, Wireless2_PID, Wireless4_PID and Wireless8_PID as last read (decoded).
extern QStringList ReceiverPidLists[4];
// Option/VID (decoded) and the non-empty ids of USB_PID and the four receiver lists, in that order.
extern QString DeviceChoiceVid;
extern QVector<QString> DeviceChoicePids;

// The hot-plug callback of the page on screen, for a dialog that took hot-plug over to hand it back.
// Set by the device-choice page when it is built (it knows both pages); null before.
extern HotPlugCallback (*ShownPageHotPlug)();
