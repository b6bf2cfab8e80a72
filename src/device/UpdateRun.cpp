/*
 * Runs a firmware update of a receiver and a mouse for the firmware window. check() reads the
 * device list and any failure record, then decides whether an update can be offered, including the
 * resume of a failed one. start() begins a receiver or mouse run. step() then advances that run by
 * one state per call: FindImage, StartFlashing, MarkFlashing, AwaitEnd, EndRun. AwaitEnd waits for
 * the upgrade state that the library's callbacks write. endRun chains the mouse stage after the
 * receiver's. settle() shows exactly one final result once no run is active, guarded by
 * m_resultShown. The step timers, markers and tips belong to the view.
 */
#include "device/UpdateRun.h"

#include "app/ConfigIni.h"
#include "app/DeviceModels.h"
#include "app/state/FirmwareState.h"
#include "device/DeviceAllInfo.h"
#include "device/FirmwareImages.h"
#include "device/PostMsg.h"
#include "device/UpgradeState.h"
#include "platform/Registry.h"
#include "platform/hidusb/HIDUsb.h"

namespace {

// SigProgress codes of the firmware window.
constexpr int FailureView = 1;
constexpr int SuccessView = 2;
constexpr int NoCabledMouseView = 5;
// The receiver was flashed, the mouse of the same update was not.
constexpr int PartialView = 7;

// Counts the cabled entries. startFlashing needs exactly one cabled entry to flash a mouse, and
// check uses two or more to name several mice rather than several receivers.
int wiredCount(const QList<DeviceAllInfo>& list)
{
    int n = 0;
    for (const DeviceAllInfo& entry : list)
        n += entry.wired ? 1 : 0;
    return n;
}

// Any kind other than the receiver's maps to the mouse state.
std::atomic<int>& upgradeStateOf(int kind)
{
    return kind == ReceiverImageKind ? ReceiverUpgradeState : MouseUpgradeState;
}

QString failRecordKey()
{
    return platform::registry::mouseDriveTestKey();
}

// Option/CID of Config.ini; a missing or non-numeric value reads as 0.
int configuredCid()
{
    return ConfigIni::Instance()->GetValue(QStringLiteral("Option"), QStringLiteral("CID")).toInt();
}

} // namespace

UpdateRun::UpdateRun(UpdateRunView* view) : m_view(view) {}

QString UpdateRun::modelValue(const QString& key) const
{
    return ConfigIni::Instance()->GetValue(driveGroup, key);
}

uint8_t UpdateRun::modelMid() const
{
    // Only the low byte is kept, so 0x1234 becomes 0x34; a missing key gives 0.
    return uint8_t(modelValue(QStringLiteral("MID")).toInt() & 0xFF);
}

bool UpdateRun::lookup(int kind, const QString& version, const QString& imageName) const
{
    // Passes only the low byte of UpdateCid, so check or findImage must have set it before this is
    // called.
    return FindFirmwareImage(uint8_t(kind), version, imageName, UpdateCid & 0xFF, modelMid());
}

bool UpdateRun::tip(UpdateMessage message)
{
    // Always returns false, so check can show the message and refuse the update in one statement.
    m_view->showTip(message);
    return false;
}

void UpdateRun::postResult(int code)
{
    // Marks the result as shown before posting it, so a later settle shows no second result.
    m_resultShown = true;
    PostMsg::GetInstance()->PostSigProgress(0, code);
}

// ---------------------------------------------------------------------------------------------
// What the window offers

bool UpdateRun::check()
{
    // Cleared first so that a refused check leaves no resume state from an earlier one.
    UpdateReceiverClass = 0;
    mouseStageFollows = 0;
    const QStringList record =
        platform::registry::value(failRecordKey(), QStringLiteral("UpdateFailInfo")).toString().split(QLatin1Char(','));
    // The record is "kind,class,CID,MID". With no record, splitting the empty text gives one
    // field, so the record counts as invalid.
    const bool recordValid = record.size() == 4;
    driveGroup = ModelGroup(GetCurrentDevice().driveIndex);
    UpdateCid = configuredCid();
    UpdateMid = modelMid();
    const QString mouseImageName = modelValue(QStringLiteral("MM"));
    const QList<DeviceAllInfo> list = MainPageDeviceList;

    // Two entries are taken as a mouse and its receiver. At least one must be cabled, and both
    // must have the same MID.
    if (list.size() == 2) {
        if (!list[0].wired && !list[1].wired)
            return tip(UpdateMessage::NoUsb);
        if (list[0].mid != list[1].mid)
            return tip(UpdateMessage::NoReceiver);
        const DeviceAllInfo* receiver = PairedReceiverOf(list);
        if (!receiver)
            return tip(UpdateMessage::NoReceiver);
        UpdateReceiverClass = ReceiverClassOf(receiver->receiverType);
        receiverImageName = modelValue(ReceiverImageKeyOfClass(UpdateReceiverClass));
        const bool receiverFound = lookup(ReceiverImageKind, m_view->receiverVersionText(), receiverImageName);
        const bool mouseFound = lookup(MouseImageKind, m_view->mouseVersionText(), mouseImageName);
        MouseUpdateAvailable = mouseFound;
        // Both images found gives two stages. A receiver image with an up-to-date mouse gives one
        // stage.
        if (receiverFound || mouseFound) {
            UpdateStageCount = receiverFound && mouseFound ? 2 : 1;
            return true;
        }
        // Remembered for start(), which then skips the receiver and moves straight to the mouse
        // stage.
        receiverUpToDate = true;
        return tip(UpdateMessage::VerNew);
    }
    // With three or more, two of one kind are there; two mice are named first.
    if (list.size() >= 3)
        return tip(wiredCount(list) >= 2 ? UpdateMessage::MultiMouse : UpdateMessage::MultiDongle);
    if (list.isEmpty())
        return tip(UpdateMessage::Error);
    const DeviceAllInfo& entry = list.first();
    // A single device with no record to resume has nothing to pair with. A lone cabled mouse lacks
    // a receiver, and a lone wireless entry lacks a cabled mouse.
    if (!recordValid)
        return tip(entry.wired ? UpdateMessage::NoReceiver : UpdateMessage::NoUsb);

    // A failed update is resumed: the device that failed waits in boot mode, where no list shows it.
    const int kind = record[0].trimmed().toInt();
    // A receiver record needs the one entry to be a cabled mouse with the recorded MID. A mouse
    // record needs it to be a wireless entry with that MID.
    if (kind == ReceiverImageKind) {
        if (!entry.wired || entry.mid != record[3].trimmed().toInt())
            return tip(UpdateMessage::NoUsb);
    } else if (kind == MouseImageKind) {
        // Marks a resumed mouse stage. startMouse and startFlashing then count the boot-mode mouse
        // as present, and step drops the version comparison.
        mouseStageFollows = 1;
        if (entry.wired || entry.mid != record[3].trimmed().toInt())
            return tip(UpdateMessage::NoReceiver);
    } else {
        return tip(UpdateMessage::Error);
    }
    const QString classText = record[1].trimmed();
    // Only the classes 1, 2, 4 and 8 are taken. For any other text, UpdateReceiverClass stays 0
    // and resumeReceiverImageName keeps its earlier value.
    if (classText == QLatin1String("1") || classText == QLatin1String("2") || classText == QLatin1String("4") ||
        classText == QLatin1String("8")) {
        UpdateReceiverClass = classText.toInt();
        resumeReceiverImageName = modelValue(ReceiverImageKeyOfClass(UpdateReceiverClass));
    }
    if (entry.cid != record[2].trimmed().toInt())
        return tip(UpdateMessage::Error);
    // An empty version lets any image of the model match, since the waiting device runs no
    // firmware to compare with.
    const bool found = FindFirmwareImage(uint8_t(kind), QString(),
                                         kind == ReceiverImageKind ? resumeReceiverImageName : mouseImageName,
                                         record[2].trimmed().toInt() & 0xFF, modelMid());
    const QList<QByteArray> images = UpdateImageList();
    // Without an image there is nothing to ask the library about.
    if (!found || images.isEmpty())
        return tip(UpdateMessage::Error);
    // The count goes in as 5 and is read back. After the call, 1 resumes the update, 0 means no
    // boot-mode device and any other value means several.
    int count = 5;
    UsbUpgradeC_FindBootDevices(reinterpret_cast<const uint8_t*>(images.first().constData()), &count);
    if (count == 1) {
        // The stage that did not fail is looked up against the window's version, to decide whether
        // the resumed update has one stage or two.
        const bool other = kind == ReceiverImageKind
                               ? lookup(MouseImageKind, m_view->mouseVersionText(), mouseImageName)
                               : lookup(ReceiverImageKind, m_view->receiverVersionText(), resumeReceiverImageName);
        UpdateStageCount = other ? 2 : 1;
        return true;
    }
    return tip(count == 0 ? UpdateMessage::NoDevice : UpdateMessage::SameDevice);
}

// ---------------------------------------------------------------------------------------------
// Starting runs

void UpdateRun::startRun(int kind)
{
    // Sets up a run. m_runningKind keeps settle from showing a result until endRun or refusedStart
    // clears it. The step timer started here is what moves the run through step.
    UpgradeBusy = true;
    updateStepState = FindImage;
    m_view->setMarkerVisible(ReceiverImageKind, false);
    m_view->setMarkerVisible(MouseImageKind, false);
    NoUpgradeRunning = false;
    m_runningKind = kind;
    m_view->startStepTimer(kind);
    if (kind == ReceiverImageKind)
        receiverUpdateStarted = true;
    else
        mouseUpdateStarted = true;
}

// Clears the results of any earlier update, so settle judges only this one. m_reason stays
// NoDevice unless a run or branch sets it.
void UpdateRun::start()
{
    m_resultShown = false;
    m_stageSucceeded = false;
    m_mouseSkipped = false;
    m_reason = UpdateMessage::NoDevice;
    bootCount1K = bootCount2K = bootCount4K = bootCount8K = 0;
    m_view->showBusy();
    const bool receiverFound = lookup(ReceiverImageKind, m_view->receiverVersionText(), resumeReceiverImageName);
    // A resumed mouse stage with no receiver image goes straight to the mouse, with a warning
    // popup on failure.
    if (!receiverFound && mouseStageFollows == 1) {
        popupOnFailure = true;
        startMouse();
    } else if (ReceiverUpgradeState != UpgradeFlashing && MouseUpgradeState != UpgradeFlashing && !mouseUpdateStarted &&
               !receiverUpToDate) {
        startRun(ReceiverImageKind);
    } else if (receiverUpToDate) {
        m_reason = UpdateMessage::VerNew;
        m_view->showReceiveNormal();
        continueRun();
    }
    // When no run was started, settle shows the result at once. For example, with neither branch
    // taken it shows m_reason, which is NoDevice.
    settle();
}

void UpdateRun::startReceiver()
{
    // The class comes from the current device when it is wireless. Otherwise it comes from the
    // paired receiver of a two-entry list. In every other case it stays 0.
    UpdateReceiverClass = 0;
    const DeviceAllInfo device = GetCurrentDevice();
    if (!device.wired) {
        UpdateReceiverClass = ReceiverClassOf(device.receiverType);
    } else if (MainPageDeviceList.size() == 2) {
        const DeviceAllInfo* receiver = PairedReceiverOf(MainPageDeviceList);
        UpdateReceiverClass = receiver ? ReceiverClassOf(receiver->receiverType) : 0;
    }
    if (!receiverUpToDate && !mouseUpdateStarted)
        startRun(ReceiverImageKind);
}

void UpdateRun::startMouse()
{
    const DeviceAllInfo device = GetCurrentDevice();
    const QList<DeviceAllInfo> list = MainPageDeviceList;
    // The mouse of a resumed update waits in boot mode on its cable, listed nowhere: the check counted it.
    const bool cabledMouse = device.wired || mouseStageFollows == 1 ||
                             (!list.isEmpty() && list.first().wired && list.first().mid == device.mid);
    // Without a cabled mouse the update ends here. The result is PartialView after a flashed
    // receiver and NoCabledMouseView otherwise.
    if (!cabledMouse) {
        // After a flashed receiver the update is half done, not failed.
        postResult(m_stageSucceeded ? PartialView : NoCabledMouseView);
        return;
    }
    // No mouse run starts while a receiver run has begun.
    if (!mouseUpToDate && !receiverUpdateStarted) {
        startRun(MouseImageKind);
    } else if (mouseUpToDate) {
        m_reason = UpdateMessage::VerNew;
        m_view->showUpToDate();
    }
}

// Both conditions can hold. The receiver then does not start, because startReceiver refuses once
// mouseUpdateStarted has been set by startMouse.
void UpdateRun::continueRun()
{
    bootCount1K = bootCount2K = bootCount4K = bootCount8K = 0;
    if (MouseUpdateAvailable && (ReceiverUpgradeState == UpgradeSucceeded || ReceiverUpgradeState == UpgradeNoImage)) {
        popupOnFailure = true;
        startMouse();
    }
    if (ReceiverUpdateAvailable && (MouseUpgradeState == UpgradeSucceeded || MouseUpgradeState == UpgradeNoImage)) {
        popupOnFailure = true;
        startReceiver();
    }
}

// Clears what earlier runs learned, so the next start() offers both stages again.
void UpdateRun::forgetRuns()
{
    receiverUpToDate = false;
    mouseUpToDate = false;
    mouseUpdateStarted = false;
    receiverUpdateStarted = false;
}

// ---------------------------------------------------------------------------------------------
// The steps of a run

void UpdateRun::step(int kind, const QString& versionText)
{
    // The mouse of a resumed update runs no firmware to compare with: any image of the model fits, as
    // the check found it.
    const QString version = kind == MouseImageKind && mouseStageFollows == 1 ? QString() : versionText;
    // One transition per call, so each state waits for the next tick.
    switch (updateStepState) {
    case FindImage:
        findImage(kind, version);
        break;
    case StartFlashing:
        startFlashing(kind, version);
        break;
    // Spends one tick before polling, which gives the library's first report time to arrive.
    case MarkFlashing:
        updateStepState = AwaitEnd;
        break;
    case AwaitEnd:
        // Leaves on any state but flashing: success, failure or no image.
        if (upgradeStateOf(kind) != UpgradeFlashing) {
            noteEnd(kind);
            updateStepState = EndRun;
        }
        break;
    case EndRun:
        endRun(kind);
        break;
    default:
        break;
    }
}

// A missing image counts as up to date rather than as a failure. m_reason becomes VerNew and the
// run goes to EndRun.
void UpdateRun::noImage(int kind)
{
    upgradeStateOf(kind) = UpgradeNoImage;
    if (kind == ReceiverImageKind) {
        finishReceiver();
        receiverUpToDate = true;
    } else {
        finishMouse();
        mouseUpToDate = true;
    }
    m_reason = UpdateMessage::VerNew;
    updateStepState = EndRun;
}

void UpdateRun::findImage(int kind, const QString& versionText)
{
    // Refreshed because a chained stage may run long after check set these values.
    UpdateCid = configuredCid();
    UpdateMid = modelMid();
    bool found = false;
    if (kind == MouseImageKind) {
        found = lookup(MouseImageKind, versionText, modelValue(QStringLiteral("MM")));
    } else {
        receiverPaths.clear();
        const int rateClass = UpdateReceiverClass;
        const QString name = modelValue(ReceiverImageKeyOfClass(rateClass));
        int* counter = rateClass == 1   ? &bootCount1K
                       : rateClass == 2 ? &bootCount2K
                       : rateClass == 4 ? &bootCount4K
                       : rateClass == 8 ? &bootCount8K
                                        : nullptr;
        // Class 1 is looked up even when its image key is empty; the other classes need a name.
        // The boot-mode count of that class is written into its counter.
        if (counter && (rateClass == 1 || !name.isEmpty())) {
            found = lookup(ReceiverImageKind, QString(), name);
            const QList<QByteArray> images = UpdateImageList();
            if (found && !images.isEmpty())
                UsbUpgradeC_FindBootDevices(reinterpret_cast<const uint8_t*>(images.first().constData()), counter);
        }
        // When the current device is cabled, every wireless entry is a candidate receiver. When it
        // is wireless, only its own path is a candidate.
        const DeviceAllInfo device = GetCurrentDevice();
        for (const DeviceAllInfo& entry : MainPageDeviceList) {
            if (entry.wired)
                continue;
            if (device.wired)
                receiverPaths << entry.devicePath;
            else if (entry.devicePath == device.devicePath)
                receiverPaths << device.devicePath;
        }
    }
    // A receiver class of 0 moves on without a found image. startFlashing repeats the lookup and
    // ends the run as one with no image if it still fails.
    if (found || UpdateReceiverClass == 0)
        updateStepState = StartFlashing;
    else
        noImage(kind);
}

// The receiver image for the one receiver counted: a receiver in boot mode takes its class's image, a
// running one an image of another version than its own.
bool UpdateRun::findReceiverImageToFlash(const QString& versionText)
{
    // The first class with exactly one boot-mode receiver takes that class's image, with no
    // version to compare.
    const int counters[] = {bootCount1K, bootCount2K, bootCount4K, bootCount8K};
    const int classes[] = {1, 2, 4, 8};
    for (int i = 0; i < 4; ++i)
        if (counters[i] == 1)
            return lookup(ReceiverImageKind, QString(), modelValue(ReceiverImageKeyOfClass(classes[i])));
    const int rateClass = UpdateReceiverClass;
    if (rateClass == 2 || rateClass == 4 || rateClass == 8) {
        int raw = 0;
        const QByteArray path = receiverPaths.first().toLocal8Bit();
        const QString version =
            UsbFinderC_GetSlaveVersion(path.constData(), &raw) ? VersionText(uint32_t(raw)) : QString();
        return lookup(ReceiverImageKind, version, modelValue(ReceiverImageKeyOfClass(rateClass)));
    }
    // Class 1 and class 0 use the DM image against the window's version.
    return lookup(ReceiverImageKind, versionText, modelValue(QStringLiteral("DM")));
}

void UpdateRun::startFlashing(int kind, const QString& versionText)
{
    const bool receiver = kind == ReceiverImageKind;
    // Exactly one target is allowed. For example, one 2K receiver in boot mode plus one wireless
    // path makes 2, which gives SameDevice. For the mouse, a resumed stage adds its unlisted
    // boot-mode mouse to the cabled count.
    const int count = receiver ? bootCount1K + bootCount2K + bootCount4K + bootCount8K + receiverPaths.size()
                               : wiredCount(MainPageDeviceList) + mouseStageFollows;
    if (count != 1) {
        upgradeStateOf(kind) = UpgradeIdle;
        if (receiver)
            finishReceiver();
        else
            finishMouse();
        m_reason =
            count == 0 ? (receiver ? UpdateMessage::NoDevice : UpdateMessage::WiredMode) : UpdateMessage::SameDevice;
        // A skipped mouse stage makes settle show PartialView after a flashed receiver, instead of
        // success.
        m_mouseSkipped = !receiver;
        // A first attempt only shows the kind's marker. A chained stage, which sets
        // popupOnFailure, shows a warning once.
        if (!popupOnFailure) {
            m_view->setMarkerVisible(kind, true);
        } else {
            m_view->showWarning(m_reason);
            popupOnFailure = false;
        }
        updateStepState = EndRun;
        return;
    }
    const bool found = receiver ? findReceiverImageToFlash(versionText)
                                : lookup(MouseImageKind, versionText, modelValue(QStringLiteral("MM")));
    const QList<QByteArray> images = UpdateImageList();
    // An empty image list never goes to the library: the run ends as one without an image.
    if (!found || images.isEmpty()) {
        noImage(kind);
        return;
    }
    // UpdateKind and the stored image are for the callback's use. The image must stay alive for
    // the whole upgrade.
    UpdateKind = kind;
    SetFlashingImage(images.first());
    // Flashing before the library starts, so that a fast upgrade's reports are not lost.
    upgradeStateOf(kind) = UpgradeFlashing;
    if (!UsbUpgrade_Start(reinterpret_cast<const uint8_t*>(images.first().constData()),
                          receiver ? ReceiverUpgradeCallback : MouseUpgradeCallback, 10000)) {
        refusedStart(kind);
        return;
    }
    // Reached only when the library accepted the start.
    updateStepState = MarkFlashing;
}

// What the callback's end report already showed in the window: a failure, or a success that ends the
// update (the mouse's, or the receiver's when it is the only stage).
void UpdateRun::noteEnd(int kind)
{
    // A failure's result was already shown, so settle must not show another. A receiver success in
    // a two-stage update is not the end and leaves the result open.
    const int state = upgradeStateOf(kind);
    if (state == UpgradeFailed)
        m_resultShown = true;
    if (state == UpgradeSucceeded) {
        m_stageSucceeded = true;
        if (kind == MouseImageKind || UpdateStageCount == 1)
            m_resultShown = true;
    }
}

void UpdateRun::endRun(int kind)
{
    const bool receiver = kind == ReceiverImageKind;
    if (receiver) {
        receiverUpdateStarted = false;
        finishReceiver();
    } else {
        mouseUpdateStarted = false;
        finishMouse();
    }
    // Cleared before chaining, so startMouse's own setting is the only one left in force.
    popupOnFailure = false;
    m_view->stopStepTimers();
    m_runningKind = 0;
    UpgradeBusy = false;
    // Only the receiver chains onward; a finished mouse run ends the update.
    if (receiver) {
        if (mouseStageFollows == 1) {
            popupOnFailure = true;
            startMouse();
        } else {
            continueRun();
        }
    }
    settle();
}

void UpdateRun::settle()
{
    // Nothing is shown while a run is active or after a result. This is what keeps the result to
    // exactly one per update.
    if (m_runningKind != 0 || m_resultShown)
        return;
    // A receiver flashed before a mouse stage that found no mouse to flash: the update is half done, and
    // stays offered. A mouse that turned out up to date leaves the receiver's success as the result.
    if (m_stageSucceeded) {
        // At least one stage was flashed, so the result is success, or PartialView when the mouse
        // stage was skipped.
        postResult(m_mouseSkipped ? PartialView : SuccessView);
        return;
    }
    m_resultShown = true;
    m_view->showTip(m_reason);
}

// A refused start ends the whole update as failed. Both offers and both started flags are cleared,
// and NoUpgradeRunning and RepairRunning are set as they are when nothing runs.
void UpdateRun::refusedStart(int kind)
{
    upgradeStateOf(kind) = UpgradeFailed;
    MouseUpdateAvailable = false;
    ReceiverUpdateAvailable = false;
    receiverUpdateStarted = false;
    mouseUpdateStarted = false;
    popupOnFailure = false;
    updateStepState = EndRun;
    m_view->stopStepTimers();
    m_runningKind = 0;
    UpgradeBusy = false;
    NoUpgradeRunning = true;
    RepairRunning = false;
    postResult(FailureView);
}

void UpdateRun::finishReceiver()
{
    NoUpgradeRunning = true;
    // The failure record is removed on success and while the state still reads flashing. A failed
    // or idle receiver keeps its marker and its record.
    switch (ReceiverUpgradeState.load()) {
    case UpgradeNoImage:
        m_view->setMarkerVisible(ReceiverImageKind, false);
        m_view->showReceiveNormal();
        break;
    case UpgradeSucceeded:
        m_view->setMarkerVisible(ReceiverImageKind, false);
        platform::registry::remove(failRecordKey(), QStringLiteral("UpdateFailInfo"));
        m_view->showReceiveNormal();
        ReceiverUpdateAvailable = false;
        break;
    case UpgradeFlashing:
        m_view->setMarkerVisible(ReceiverImageKind, false);
        platform::registry::remove(failRecordKey(), QStringLiteral("UpdateFailInfo"));
        break;
    default:
        break;
    }
    // Set in every case, so the caller's next step goes to endRun.
    updateStepState = EndRun;
}

void UpdateRun::finishMouse()
{
    NoUpgradeRunning = true;
    // Like the receiver's, except that a mouse with no image is also shown as up to date.
    switch (MouseUpgradeState.load()) {
    case UpgradeNoImage:
        m_view->setMarkerVisible(MouseImageKind, false);
        m_view->showReceiveNormal();
        m_view->showUpToDate();
        break;
    case UpgradeSucceeded:
        m_view->setMarkerVisible(MouseImageKind, false);
        platform::registry::remove(failRecordKey(), QStringLiteral("UpdateFailInfo"));
        m_view->showReceiveNormal();
        MouseUpdateAvailable = false;
        break;
    case UpgradeFlashing:
        m_view->setMarkerVisible(MouseImageKind, false);
        platform::registry::remove(failRecordKey(), QStringLiteral("UpdateFailInfo"));
        break;
    default:
        break;
    }
    updateStepState = EndRun;
}

namespace {

bool hasPairingAddress(const DeviceAllInfo& info)
{
    // An address made only of zero bytes counts as no pairing.
    for (uint8_t b : info.pairedAddress)
        if (b != 0)
            return true;
    return false;
}

} // namespace

// Returns a pointer into the given list, valid only while that list lives. The first wireless
// entry with a pairing address and a known receiver class wins.
const DeviceAllInfo* PairedReceiverOf(const QList<DeviceAllInfo>& list)
{
    for (const DeviceAllInfo& entry : list)
        if (hasPairingAddress(entry) && !entry.wired && ReceiverClassOf(entry.receiverType) != 0)
            return &entry;
    return nullptr;
}
