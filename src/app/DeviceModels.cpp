/*
 * Turns Config.ini's Option and DriveN groups into model lookups, USB ids and a registry value
 * name, each read afresh from ConfigIni::Instance on every call.
 */
#include "app/DeviceModels.h"

#include "app/ConfigIni.h"

namespace {
const QString option = QStringLiteral("Option");
}

QString ModelGroup(int driveIndex)
{
    return QStringLiteral("Drive") + QString::number(driveIndex + 1);
}

QString ModelGroupOfMid(int mid)
{
    ConfigIni* config = ConfigIni::Instance();
    const int total = config->DeviceTotal();
    for (int i = 0; i < total; ++i) {
        const QString group = ModelGroup(i);
        // A missing or non-numeric MID reads as 0, so asking for mid 0 matches such a group; the
        // first match in Drive order wins.
        if (config->GetValue(group, QStringLiteral("MID")).toInt() == mid)
            return group;
    }
    return QString();
}

QVector<QString> ConfiguredUsbIds::allPids() const
{
    QVector<QString> pids;
    // Only empty items are skipped; duplicates across lists are kept in order.
    const auto add = [&pids](const QStringList& list) {
        for (const QString& pid : list) {
            if (!pid.isEmpty())
                pids.append(pid);
        }
    };
    add(cabledPids);
    for (const QStringList& list : receiverPids)
        add(list);
    return pids;
}

ConfiguredUsbIds ReadConfiguredUsbIds()
{
    ConfigIni* config = ConfigIni::Instance();
    ConfiguredUsbIds ids;
    // VID and the PID lists are coded keys and arrive decoded; InterfaceId and DeviceId are read
    // as plain numbers, 0 when absent.
    ids.vid = config->GetValue(option, QStringLiteral("VID"));
    ids.interfaceId = config->GetValue(option, QStringLiteral("InterfaceId")).toInt();
    ids.deviceId = config->GetValue(option, QStringLiteral("DeviceId")).toInt();
    ids.cabledPids = config->GetList(option, QStringLiteral("USB_PID"));
    const char* receiverKeys[4] = {"Wireless_PID", "Wireless2_PID", "Wireless4_PID", "Wireless8_PID"};
    for (int i = 0; i < 4; ++i)
        ids.receiverPids[i] = config->GetList(option, QLatin1String(receiverKeys[i]));
    return ids;
}

QString MouseVersionValueName(int driveIndex)
{
    ConfigIni* config = ConfigIni::Instance();
    // CID comes back decoded and MID as written: for driveIndex 0 the name is "MouseVer" + CID +
    // Drive1's MID.
    return QStringLiteral("MouseVer") + config->GetValue(option, QStringLiteral("CID")) +
           config->GetValue(ModelGroup(driveIndex), QStringLiteral("MID"));
}
