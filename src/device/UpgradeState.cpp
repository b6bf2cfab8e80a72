/*
 * Holds the shared state of a firmware update and turns the upgrade library's reports into the
 * page's signals. The GUI side sets the image with SetFlashingImage before flashing. The callback,
 * on the library's thread, then posts progress and reads the flashed version back from that image.
 * On the end report it marks whichever stage is flashing as succeeded or failed; a failure writes
 * the library's log and the UpdateFailInfo record, and a success removes that record.
 */
#include "device/UpgradeState.h"

#include "app/state/FirmwareState.h"
#include "device/FirmwareImages.h"
#include "device/PostMsg.h"
#include "platform/Registry.h"
#include "platform/SaveFileCommit.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/HIDUsb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>

std::atomic<int> UpdateReceiverClass{0};
std::atomic<int> UpdateMid{0};
std::atomic<int> UpdateKind{0};
std::atomic<int> ReceiverUpgradeState{UpgradeIdle};
std::atomic<int> MouseUpgradeState{UpgradeIdle};
std::atomic<int> UpdateStageCount{1};
QTimer* ReceiverCheckTimer = nullptr;
QTimer* MouseCheckTimer = nullptr;
int TransitionValue = 0;

namespace {
// Set on the GUI thread and read by the callback on the library's thread, so FlashingImage hands
// out a copy taken under the lock.
QMutex flashingMutex;
QByteArray flashingImage;

// Empty when the held image has no readable header, and the page's label is then given an empty
// version.
QString flashedVersion()
{
    FirmwareImageHeader header;
    if (!ParseFirmwareHeader(FlashingImage(), &header))
        return QString();
    return VersionText(header.version);
}

void upgradeCallback(const uint8_t* report)
{
    // Only type 7 is handled: subtype 1 carries a percentage in byte 2, and subtype 2 is the end,
    // with byte 2 equal to 1 for success.
    if (!report || report[0] != 7 || (report[1] != 1 && report[1] != 2))
        return;
    PostMsg* hub = PostMsg::GetInstance();
    const bool twoStages = UpdateStageCount != 1;
    // With two stages the receiver fills the first half and the mouse the second: 60 percent of
    // the receiver posts 30, and 60 percent of the mouse posts 80.
    if (report[1] == 1) {
        const int percent = report[2];
        if (ReceiverUpgradeState == UpgradeFlashing)
            hub->PostSigProgress(twoStages ? percent / 2 : percent, 0);
        if (MouseUpgradeState == UpgradeFlashing)
            hub->PostSigProgress(twoStages ? percent / 2 + 50 : percent, 0);
        return;
    }
    const QString key = platform::registry::mouseDriveTestKey();
    if (report[2] == 1) {
        // As with a failure, the record is settled before the result is told.
        platform::registry::remove(key, QStringLiteral("UpdateFailInfo"));
        if (ReceiverUpgradeState == UpgradeFlashing) {
            ReceiverUpgradeState = UpgradeSucceeded;
            const QString version = flashedVersion();
            // The completed state (0, 2) is posted here only for a lone receiver stage; in a
            // two-stage run the mouse's success posts it.
            if (!twoStages)
                hub->PostSigProgress(0, 2);
            hub->PostSigLabelText(0, version);
        }
        if (MouseUpgradeState == UpgradeFlashing) {
            MouseUpgradeState = UpgradeSucceeded;
            const QString version = flashedVersion();
            platform::registry::setValue(
                key, QStringLiteral("MouseVer") + QString::number(UpdateCid) + QString::number(UpdateMid), version);
            hub->PostSigProgress(0, 2);
            hub->PostSigLabelText(1, version);
        }
        return;
    }
    if (!WriteUpdateLog())
        qWarning("The update log %s could not be written.", qPrintable(UpdateLogPath()));
    MouseUpdateAvailable = false;
    ReceiverUpdateAvailable = false;
    // Only a state still flashing becomes failed, so a receiver that already succeeded, or an idle
    // stage, keeps its state.
    int expected = UpgradeFlashing;
    ReceiverUpgradeState.compare_exchange_strong(expected, UpgradeFailed);
    expected = UpgradeFlashing;
    MouseUpgradeState.compare_exchange_strong(expected, UpgradeFailed);
    // The record stands before the failure is told: the device list a Close leads to reads it.
    platform::registry::setValue(key, QStringLiteral("UpdateFailInfo"),
                                 QStringLiteral("%1,%2,%3,%4")
                                     .arg(UpdateKind.load())
                                     .arg(UpdateReceiverClass.load())
                                     .arg(UpdateCid.load())
                                     .arg(UpdateMid.load()));
    hub->PostSigProgress(0, 1);
}
} // namespace

void SetFlashingImage(const QByteArray& image)
{
    QMutexLocker lock(&flashingMutex);
    flashingImage = image;
}

QByteArray FlashingImage()
{
    QMutexLocker lock(&flashingMutex);
    return flashingImage;
}

QString UpdateLogPath()
{
    return platform::userFolder() + QStringLiteral("/Exception/UpDateLog.txt");
}

bool WriteUpdateLog()
{
    const QString path = UpdateLogPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const char* const* logs = UsbUpgradeC_GetLogs();
    QByteArray text;
    // At most eight lines are written, each ended by CRLF; a null entry gives an empty line.
    for (int i = 0; logs && i < 8; ++i) {
        text += logs[i] ? QByteArray(logs[i]) : QByteArray();
        text += "\r\n";
    }
    // Written beside the old log and put in its place whole: a full disk leaves the earlier log, not a cut one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    platform::writeSaveFile(file, text);
    return platform::commitSaveFile(file);
}

void ReceiverUpgradeCallback(const uint8_t* report)
{
    // Both callbacks share one handler, which goes by the two state flags, not by which callback
    // the library called.
    upgradeCallback(report);
}

void MouseUpgradeCallback(const uint8_t* report)
{
    upgradeCallback(report);
}
