#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// What Config.ini says about the mouse models and the USB ids to search for, read in this one place.

// The Config.ini group of the model at `driveIndex` (0 for the first): "Drive1" .. "DriveN".
QString ModelGroup(int driveIndex);
// The group of the first model whose MID is `mid`, among the models the program reads (ConfigIni::DeviceTotal,
// bounded whatever the file says); empty when none has it.
QString ModelGroupOfMid(int mid);

// The ids the device searches use, from the Option group.
struct ConfiguredUsbIds
{
    QString vid;
    int interfaceId = 0;
    int deviceId = 0;
    QStringList cabledPids;      // USB_PID
    QStringList receiverPids[4]; // Wireless_PID, Wireless2_PID, Wireless4_PID, Wireless8_PID (1K, 2K, 4K, 8K)

    // Every non-empty product id: the cabled ones first, then each receiver class in turn.
    QVector<QString> allPids() const;
};
ConfiguredUsbIds ReadConfiguredUsbIds();

// The registry value (under the mouse-drive key) that keeps the mouse firmware version last read from a
// mouse of the model at `driveIndex`: "MouseVer" + Option/CID + the model's MID, as Config.ini writes them.
QString MouseVersionValueName(int driveIndex);
