#include "device/RepairFlow.h"

#include "app/state/FirmwareState.h"
#include "device/FirmwareImages.h"
#include "device/PostMsg.h"
#include "platform/Registry.h"
#include "platform/hidusb/HIDUsb.h"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>

QStringList RepairRecordFields;
std::atomic<int> RepairReceiverClass{0};
std::atomic<int> RepairCid{0};
std::atomic<int> RepairMid{0};
std::atomic<int> RepairStageCount{1};
std::atomic<int> RepairFailedStage{0};
std::atomic<int> RepairStage{0};
std::atomic<bool> RepairMousePresent{false};

namespace {
// Never destroyed: the library's thread may still call back while the process exits.
QMutex& nameMutex = *new QMutex;
QString& mouseImageName = *new QString;

const QString failInfoName = QStringLiteral("UpdateFailInfo");
// The image the library flashes; it must outlive the upgrade, whatever the lookups do meanwhile.
QByteArray& flashingImage = *new QByteArray;

void endRepair()
{
    RepairRunning = false;
    NoUpgradeRunning = true;
    RepairFlashing = false;
}

// The repair has ended (its flags and its record set) before anyone hears of it, and the window takes the
// whole result in one event on its own thread: between two separate signals it would show the result with
// its button still disabled, or take a click while the repair still counted as flashing.
void reportEnd(bool success, bool recordClear)
{
    endRepair();
    PostMsg* hub = PostMsg::GetInstance();
    QMetaObject::invokeMethod(
        hub,
        [hub, success, recordClear] {
            hub->PostSigAutoRepair(success ? 0 : 1);
            hub->PostSigUpDateButton(recordClear);
            hub->PostSigProgress(0, success ? 2 : 6);
        },
        Qt::QueuedConnection);
}
} // namespace

QString RepairMouseImageName()
{
    QMutexLocker lock(&nameMutex);
    return mouseImageName;
}

void SetRepairMouseImageName(const QString& name)
{
    QMutexLocker lock(&nameMutex);
    mouseImageName = name;
}

bool StartRepairImage(const QByteArray& image)
{
    if (image.size() < FirmwareHeaderSize)
        return false;
    flashingImage = image;
    return UsbUpgrade_Start(reinterpret_cast<const uint8_t*>(flashingImage.constData()), AutoRepairCallback, 10000);
}

QString RepairFailRecord()
{
    return platform::registry::value(platform::registry::mouseDriveTestKey(), failInfoName).toString();
}

void AutoRepairCallback(const uint8_t* report)
{
    if (!report || report[0] != 7)
        return;
    if (report[1] == 1) {
        RepairFlashing = true;
        int value = report[2];
        if (RepairStageCount == 2)
            value = value / 2 + (RepairStage == 1 ? 50 : 0);
        PostMsg::GetInstance()->PostSigAutoRepairProgress(value);
        return;
    }
    if (report[1] != 2)
        return;

    const QString key = platform::registry::mouseDriveTestKey();
    if (report[2] != 1) {
        platform::registry::setValue(key, failInfoName,
                                     QStringLiteral("%1,%2,%3,%4")
                                         .arg(RepairStage == 0 ? ReceiverImageKind : MouseImageKind)
                                         .arg(RepairReceiverClass.load())
                                         .arg(RepairCid.load())
                                         .arg(RepairMid.load()));
        reportEnd(false, false);
        return;
    }

    if (RepairStage == RepairFailedStage)
        platform::registry::remove(key, failInfoName);
    if (RepairStage == 1) {
        reportEnd(true, true);
        return;
    }

    // The receiver is done; the mouse image follows when there is one and a cabled mouse to take it.
    RepairStage = 1;
    const bool image =
        FindRepairImage(MouseImageKind, QString(), RepairMouseImageName(), RepairCid & 0xFF, uint8_t(RepairMid & 0xFF));
    if (image && RepairMousePresent) {
        RepairFlashing = false;
        // Unlike the receiver's end, this is no end of the repair: the hot-plug handling keeps still.
        if (StartRepairImage(RepairImageList().value(0)))
            return;
        // Refused: the mouse was not touched, so no record is written for it.
        reportEnd(false, RepairFailRecord().isEmpty());
        return;
    }
    reportEnd(true, true);
}
