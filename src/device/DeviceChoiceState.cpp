/*
 * Defines the device-choice page's shared lists and ids, all empty at start, and its hot-plug
 * hook, null at start.
 */
#include "device/DeviceChoiceState.h"

QList<DeviceAllInfo> DeviceChoiceList;
QList<DeviceAllInfo> FoundDeviceList;
QStringList ReceiverPidLists[4];
QString DeviceChoiceVid;
QVector<QString> DeviceChoicePids;

HotPlugCallback (*ShownPageHotPlug)() = nullptr;
