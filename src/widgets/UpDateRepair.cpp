/*
 * A frameless dialog that repairs or upgrades firmware after a failed flash. CheckRepairNeeded
 * reads the failure record and the device lists, then either refuses with a message or sets ready.
 * StartUpgrade runs only when ready is set, starts flashing and shows the busy panel; hub progress
 * signals then change the panel by step code. Shared flags (RepairFlashing, RepairRunning,
 * NoUpgradeRunning, RepairDialogShown) tie it to the flashing code and block closing mid-flash.
 * The state methods set button texts, and on_NewHong_2_clicked tells its cases apart by those
 * texts.
 */
#include "widgets/UpDateRepair.h"
#include "ui_UpDateRepair.h"

#include "app/ConfigIni.h"
#include "app/DeviceModels.h"
#include "app/LanguageTables.h"
#include "app/ScaleFonts.h"
#include "app/state/FirmwareState.h"
#include "device/DeviceAllInfo.h"
#include "device/DeviceChoiceState.h"
#include "device/FirmwareImages.h"
#include "device/PostMsg.h"
#include "device/RepairFlow.h"
#include "device/Worker.h"
#include "platform/hidusb/HIDUsb.h"
#include "widgets/MessageDialogSkin.h"
#include "widgets/StyleUrl.h"

#include <QKeySequence>

// The action buttons, progress bar and red tip stay hidden until a check or a progress signal
// picks a state.
UpDateRepair::UpDateRepair(QWidget* parent) : QDialog(parent), ui(new Ui::UpDateRepair)
{
    ui->setupUi(this);
    ui->NewHong->hide();
    ui->progressBar_2->hide();
    ui->NewHong_2->hide();
    ui->ToolText_2->hide();
    pictureDir = WarningDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    applySkin();

    PostMsg* hub = PostMsg::GetInstance();
    // SlotAutoRepair shows a final result, SlotAutoRepairProgress and SlotProgress move the panel,
    // and SlotRepairCheckUpdate re-runs the record check.
    connect(hub, &PostMsg::SigAutoRepair, this, &UpDateRepair::SlotAutoRepair);
    connect(hub, &PostMsg::SigAutoRepairProgress, this, &UpDateRepair::SlotAutoRepairProgress);
    connect(hub, &PostMsg::SigProgress, this, &UpDateRepair::SlotProgress);
    connect(hub, &PostMsg::SigRepairCheckUpdate, this, &UpDateRepair::SlotRepairCheckUpdate);
    ui->NewHong->hide();
    connect(hub, &PostMsg::SigAllLanguage, this, &UpDateRepair::SlotAllLanguage);
    // Called directly, so the cached texts hold the current language before any state method shows
    // them.
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
}

UpDateRepair::~UpDateRepair()
{
    // Only the instance registered as RepairDialog clears the shared flag, so another instance
    // never resets it.
    if (RepairDialog == this)
        RepairDialogShown = false;
    delete ui;
}

void UpDateRepair::applySkin()
{
    const QString buttonColour = OptionColour(QStringLiteral("ButtonColor"));
    // The window's own sheet first: set last, it would restyle every widget inside that has one.
    ui->AutoRepair->setStyleSheet(
        QStringLiteral("#AutoRepair{border:0px;background-position:center;background-repeat:no-repeat;"
                       "border-image: ") +
        StyleUrl(pictureDir + QStringLiteral("BackGround.png")) + QStringLiteral(";}"));
    ui->ToolText->setStyleSheet(QStringLiteral("#ToolText{color: rgb(") + OptionColour(QStringLiteral("LabelColor")) +
                                QStringLiteral(";);background-color:rgba(0,0,0,0);}"));
    ui->ToolText_2->setStyleSheet(QStringLiteral("#ToolText_2{color: rgb(255,0,0);background-color:rgba(0,0,0,0);}"));
    // One sheet for both text buttons: ok_nr.png at rest and ok_enter.png on hover, stretched to
    // the button by border-image.
    const QString button =
        QStringLiteral("QToolButton{border:0px;background-position:center;background-repeat:no-repeat;color: rgb(") +
        buttonColour + QStringLiteral(";);border-image: ") + StyleUrl(pictureDir + QStringLiteral("ok_nr.png")) +
        QStringLiteral(";}QToolButton:hover{border-image: ") + StyleUrl(pictureDir + QStringLiteral("ok_enter.png")) +
        QStringLiteral("; }");
    ui->NewHong->setStyleSheet(button);
    ui->NewHong_2->setStyleSheet(button);
    ui->CloseButton->setStyleSheet(MessageCloseStyle(pictureDir));
    ui->progressBar_2->setStyleSheet(UpgradeBarStyle());
}

// QAbstractButton::setText replaces a button's shortcut with the mnemonic of its new text, so
// these keys are set again after every text change: Return triggers NewHong_2 and Escape triggers
// NewHong.
void UpDateRepair::assignShortcuts()
{
    ui->NewHong_2->setShortcut(QKeySequence(Qt::Key_Return));
    ui->NewHong->setShortcut(QKeySequence(Qt::Key_Escape));
}

// showEvent and hideEvent keep RepairDialogShown in step with visibility, but only for the
// registered instance.
void UpDateRepair::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (RepairDialog == this)
        RepairDialogShown = true;
}

void UpDateRepair::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (RepairDialog == this)
        RepairDialogShown = false;
}

// Reached when CheckRepairNeeded returns true. NewHong_2 reads upgradeText, so its click takes the
// start path rather than the repairText close path.
void UpDateRepair::ShowReadyState()
{
    ui->NewHong_2->setText(upgradeText);
    ui->NewHong_2->show();
    ui->NewHong->setText(cancelText);
    ui->NewHong->setEnabled(true);
    ui->NewHong->show();
    ui->CloseButton->setEnabled(true);
    ui->CloseButton->show();
    ui->ToolText_2->setText(readyText);
    ui->ToolText_2->show();
    ui->progressBar_2->hide();
    assignShortcuts();
}

// Used after a refusal. NewHong_2 reads repairText, so its next click only closes, and the tip
// text set by the caller stays.
void UpDateRepair::ShowIdleState()
{
    ui->NewHong_2->setText(repairText);
    ui->NewHong_2->show();
    ui->NewHong->setEnabled(true);
    ui->NewHong->show();
    ui->CloseButton->setEnabled(true);
    ui->CloseButton->show();
    ui->ToolText_2->show();
    ui->progressBar_2->hide();
    assignShortcuts();
}

// Like the ready panel, but the tip is cleared and the bar goes back to 0, so the bar does not
// still read 100 when ShowBusyState shows it again.
void UpDateRepair::ResetUpgradeState()
{
    ui->NewHong_2->setText(upgradeText);
    ui->NewHong_2->show();
    ui->NewHong->setText(cancelText);
    ui->NewHong->show();
    ui->CloseButton->show();
    ui->ToolText_2->clear();
    ui->ToolText_2->show();
    ui->progressBar_2->setValue(0);
    ui->progressBar_2->hide();
    assignShortcuts();
}

// Panel while flashing: both text buttons are hidden and Close shows but is disabled. reject
// refuses while Close is disabled, and the visible bar is what ShowsUpgradeRun and
// closeAfterUpgrade test.
void UpDateRepair::ShowBusyState()
{
    ui->NewHong_2->hide();
    ui->NewHong->setEnabled(false);
    ui->NewHong->hide();
    ui->CloseButton->setEnabled(false);
    ui->CloseButton->show();
    ui->ToolText_2->setText(busyText);
    ui->ToolText_2->show();
    ui->progressBar_2->show();
    assignShortcuts();
}

void UpDateRepair::SetTipText(QString text)
{
    ui->ToolText_2->setText(text);
}

void UpDateRepair::HideCancelAndProgress()
{
    ui->NewHong->hide();
    ui->progressBar_2->hide();
}

// True from ShowBusyState until a state method hides the bar, and only while the dialog itself is
// visible.
bool UpDateRepair::ShowsUpgradeRun() const
{
    return isVisible() && ui->progressBar_2->isVisible();
}

// Each cached text passes its own present value as the fallback argument. Entries 7 and 9 of the
// auto-repair table are not read here.
void UpDateRepair::SlotAllLanguage(int index)
{
    const LanguageTable& a = AutoRepairTexts;
    ui->ToolText->setText(LanguageTextOr(a, index, 0, ui->ToolText->text()));
    cancelText = LanguageTextOr(a, index, 1, cancelText);
    noDeviceText = LanguageTextOr(a, index, 2, noDeviceText);
    sameDeviceText = LanguageTextOr(a, index, 3, sameDeviceText);
    upgradeText = LanguageTextOr(a, index, 4, upgradeText);
    noReceiverText = LanguageTextOr(a, index, 5, noReceiverText);
    noUsbText = LanguageTextOr(a, index, 6, noUsbText);
    fileErrorText = LanguageTextOr(a, index, 8, fileErrorText);
    multiMouseText = LanguageTextOr(a, index, 10, multiMouseText);
    multiDongleText = LanguageTextOr(a, index, 11, multiDongleText);
    readyText = LanguageTextOr(a, index, 12, readyText);
    busyText = LanguageTextOr(ProgressTexts, index, 0, busyText);
    successText = LanguageTextOr(ProgressTexts, index, 1, successText);
    failureText = LanguageTextOr(ProgressTexts, index, 2, failureText);
    partialText = LanguageTextOr(ProgressTexts, index, 3, partialText);
    repairText = LanguageTextOr(DialogChangeTexts, index, 4, repairText);
}

// 0 shows successText and any other value failureText. NewHong_2 then reads repairText, so its
// next click closes.
void UpDateRepair::SlotAutoRepair(int index)
{
    ui->ToolText_2->setText(index == 0 ? successText : failureText);
    ui->NewHong_2->setText(repairText);
    assignShortcuts();
    ui->NewHong->show();
}

void UpDateRepair::SlotAutoRepairProgress(int index)
{
    ui->progressBar_2->setValue(index);
}

// Discrib picks the step. 0 moves the bar to schedue. 2 is success at 100. 1, 5, 6 and 7 show
// failure, and 5 and 7 leave the bar at 50. 3 and 4 hide NewHong, and 4 also resets the bar. Any
// other code only reassigns shortcuts.
void UpDateRepair::SlotProgress(int schedue, int Discrib)
{
    // Shared by codes 1, 5, 6 and 7: it re-enables Close and NewHong, which ShowBusyState
    // disabled, so reject and the buttons work again.
    auto failureView = [this] {
        ui->ToolText_2->setText(failureText);
        ui->ToolText_2->show();
        ui->NewHong->show();
        ui->CloseButton->setEnabled(true);
        ui->NewHong->setEnabled(true);
    };
    switch (Discrib) {
    case 0:
        ui->progressBar_2->setValue(schedue);
        break;
    case 1:
        ui->NewHong_2->setText(repairText);
        ui->NewHong->show();
        ui->NewHong_2->show();
        failureView();
        break;
    case 2:
        ui->NewHong_2->setText(repairText);
        // Setting 100 here is what closeAfterUpgrade later reads as a finished upgrade.
        ui->ToolText_2->setText(successText);
        ui->ToolText_2->show();
        ui->progressBar_2->setValue(100);
        ui->NewHong->show();
        ui->NewHong_2->show();
        ui->CloseButton->setEnabled(true);
        ui->NewHong->setEnabled(true);
        break;
    case 3:
        ui->NewHong->hide();
        break;
    case 4:
        ui->NewHong->hide();
        ui->progressBar_2->setValue(0);
        break;
    case 5:
        ui->NewHong_2->setText(repairText);
        ui->NewHong_2->show();
        failureView();
        ui->progressBar_2->setValue(50);
        break;
    case 6:
        failureView();
        break;
    case 7:
        // Only the receiver's half was flashed: Close leaves the update offered, as after a failure.
        ui->NewHong_2->setText(repairText);
        ui->NewHong_2->show();
        failureView();
        // Must follow failureView, which has just set failureText in the same label.
        ui->ToolText_2->setText(partialText);
        ui->progressBar_2->setValue(50);
        break;
    default:
        break;
    }
    // Runs for every code, unknown ones included, since the setText calls above replace the
    // buttons' shortcuts.
    assignShortcuts();
}

// Acts only while the bar is shown. At 100 the new version is announced; below 100, with
// ConnectionActive, the main dialog is switched with 0. With the bar hidden it only closes.
void UpDateRepair::closeAfterUpgrade()
{
    if (ui->progressBar_2->isVisible()) {
        if (ui->progressBar_2->value() == 100) {
            PostMsg::GetInstance()->PostSigSetNewVer();
        } else if (ConnectionActive) {
            PostMsg::GetInstance()->PostSigChangeMainDialog(0);
        }
    }
    close();
}

void UpDateRepair::on_CloseButton_clicked()
{
    // Ignored while RepairFlashing, so a running flash keeps its window.
    if (RepairFlashing)
        return;
    closeAfterUpgrade();
}

void UpDateRepair::reject()
{
    // Hiding the window mid-flash would leave the upgrade without a window, or end the dialog that owns it.
    if (RepairFlashing || !ui->CloseButton->isEnabled())
        return;
    QDialog::reject();
}

void UpDateRepair::on_NewHong_clicked()
{
    // NewHong takes the Close path, so the same flashing guard and the same result handling apply;
    // Escape reaches it through its shortcut.
    on_CloseButton_clicked();
}

// Cases in order. A visible bar outside flashing means a run has ended, so it closes with that
// result. A button reading repairText only closes. Otherwise it is the upgrade button: with
// ConnectionActive the hub is asked to start the update, and without it StartUpgrade flashes
// directly.
void UpDateRepair::on_NewHong_2_clicked()
{
    if (!RepairFlashing && ui->progressBar_2->isVisible()) {
        closeAfterUpgrade();
        return;
    }
    // The texts are compared, so the upgrade path is reachable only while repairText and
    // upgradeText differ.
    if (ui->NewHong_2->text() == repairText) {
        close();
        return;
    }
    if (ConnectionActive)
        PostMsg::GetInstance()->PostSigUpdateStart();
    else
        StartUpgrade();
}

void UpDateRepair::SlotRepairCheckUpdate()
{
    // An automatic repair has no record to check, and a running one must keep its panel.
    if (autoRepair || RepairRunning)
        return;
    if (CheckRepairNeeded())
        ShowReadyState();
}

// Shows why no repair can start, switches to the idle panel and returns false, so check paths can
// return its result directly.
bool UpDateRepair::showCheckMessage(const QString& text)
{
    ui->ToolText_2->setText(text);
    ShowIdleState();
    return false;
}

// Loads one model's repair data from its configuration group: the mouse image name from MM, the
// receiver image name from the class's key, and the MID. A class text other than 1, 2, 4 or 8
// becomes 0; for example, "4" gives class 4 and "3" gives 0.
void UpDateRepair::takeModelGroup(const QString& group, const QString& receiverClassText)
{
    ConfigIni* config = ConfigIni::Instance();
    driveGroup = group;
    SetRepairMouseImageName(config->GetValue(group, QStringLiteral("MM")));
    const int rateClass =
        QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("8")}.contains(
            receiverClassText)
            ? receiverClassText.toInt()
            : 0;
    RepairReceiverClass = rateClass;
    // Nothing of an earlier check may stay: no class, no receiver image.
    const QString key = ReceiverImageKeyOfClass(rateClass);
    receiverImageName = key.isEmpty() ? QString() : config->GetValue(group, key);
    // QString::toInt gives 0 for text that is not a number.
    RepairMid = config->GetValue(group, QStringLiteral("MID")).toInt();
}

// Decides from the failure record whether a repair can start. The record must split into exactly
// four comma fields, used as kind, receiver class, CID and MID. Each refusal shows its reason and
// leaves ready false. The result is true only when exactly one device is found to flash.
bool UpDateRepair::CheckRepairNeeded()
{
    // Cleared first, so every early return leaves StartUpgrade refusing to run.
    ready = false;
    RepairRecordFields = RepairFailRecord().split(QLatin1Char(','));
    // A record such as "2,4,7" has three fields, and an empty one splits into one field, so both
    // return false with no message.
    if (RepairRecordFields.size() != 4)
        return false;
    const QStringList fields = RepairRecordFields;
    RepairReceiverClass = 0;
    failedKind = fields.at(0).toInt();
    const int recordMid = fields.at(3).toInt();

    // With no device to choose, the message follows the failed kind: noReceiverText for a mouse
    // image, noUsbText for a receiver image, noDeviceText otherwise.
    if (DeviceChoiceList.isEmpty()) {
        if (failedKind == MouseImageKind)
            return showCheckMessage(noReceiverText);
        return showCheckMessage(failedKind == ReceiverImageKind ? noUsbText : noDeviceText);
    }
    // With several devices, cabled and other entries are counted. Two of either, or a single one
    // of the failed kind's side whose MID differs from the record's, is refused. For example, one
    // cabled and one other entry with a mouse-image record pass only if the cabled MID equals the
    // record's.
    if (DeviceChoiceList.size() > 1) {
        int cabled = 0, others = 0;
        DeviceAllInfo lastCabled, lastOther;
        for (const DeviceAllInfo& entry : DeviceChoiceList) {
            if (entry.wired) {
                ++cabled;
                lastCabled = entry;
            } else {
                ++others;
                lastOther = entry;
            }
        }
        if (cabled >= 2)
            return showCheckMessage(multiMouseText);
        if (others >= 2)
            return showCheckMessage(multiDongleText);
        if (failedKind == MouseImageKind && cabled == 1 && lastCabled.mid != recordMid)
            return showCheckMessage(multiMouseText);
        if (failedKind == ReceiverImageKind && others == 1 && lastOther.mid != recordMid)
            return showCheckMessage(multiDongleText);
    }

    int receiverCount = 0;
    // Counts found devices whose PID is in any receiver list. If exactly one matches, it counts
    // again against the list of the record's class, so class "8" uses list 3 and an unknown class
    // gives 0.
    if (failedKind == ReceiverImageKind) {
        const QList<DeviceAllInfo> found = FoundDeviceList;
        auto countIn = [&found](const QStringList& pids) {
            int count = 0;
            for (const DeviceAllInfo& entry : found)
                count += pids.contains(entry.pid) ? 1 : 0;
            return count;
        };
        const QStringList all = ReceiverPidLists[0] + ReceiverPidLists[1] + ReceiverPidLists[2] + ReceiverPidLists[3];
        receiverCount = countIn(all);
        if (receiverCount == 1) {
            const QStringList classes{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"),
                                      QStringLiteral("8")};
            const int listIndex = classes.indexOf(fields.at(1));
            receiverCount = listIndex < 0 ? 0 : countIn(ReceiverPidLists[listIndex]);
        }
    }
    RepairStage = 0;

    const DeviceAllInfo& first = DeviceChoiceList.first();
    // The first choice must match the record: a receiver-image repair needs a wired entry with the
    // record's MID, and a mouse-image repair a non-wired one.
    if (failedKind == ReceiverImageKind && !(first.wired && first.mid == recordMid))
        return showCheckMessage(noUsbText);
    if (failedKind == MouseImageKind && !(!first.wired && first.mid == recordMid))
        return showCheckMessage(noReceiverText);

    const QString group = ModelGroupOfMid(recordMid);
    // A model this configuration does not know has no images: nothing could be flashed.
    if (group.isEmpty()) {
        driveGroup.clear();
        return showCheckMessage(fileErrorText);
    }
    takeModelGroup(group, fields.at(1));
    RepairCid = fields.at(2).toInt();

    // Only the low byte reaches the image lookup; for example, a MID of 0x1A3 becomes 0xA3.
    const uint8_t cid = uint8_t(RepairCid & 0xFF);
    const uint8_t mid = uint8_t(RepairMid & 0xFF);
    const bool mouseFound = FindRepairImage(MouseImageKind, QString(), RepairMouseImageName(), cid, mid);
    const bool receiverFound = FindRepairImage(ReceiverImageKind, QString(), receiverImageName, cid, mid);
    // Two stages only when both images exist. RepairFailedStage is 0 for a receiver-image record
    // and 1 otherwise, and ready follows the image of the failed kind.
    RepairStageCount = mouseFound && receiverFound ? 2 : 1;
    if (failedKind == ReceiverImageKind) {
        RepairFailedStage = 0;
        ready = FindRepairImage(ReceiverImageKind, QString(), receiverImageName, cid, mid);
    } else {
        RepairFailedStage = 1;
        ready = FindRepairImage(MouseImageKind, QString(), RepairMouseImageName(), cid, mid);
    }
    if (!ready)
        return showCheckMessage(fileErrorText);

    // The boot devices found with the first repair image, plus receiverCount, must total exactly
    // 1: a total of 0 shows noDeviceText, and 2 or more shows sameDeviceText.
    int bootCount = 5;
    const QByteArray image = RepairImageList().value(0);
    UsbUpgradeC_FindBootDevices(reinterpret_cast<const uint8_t*>(image.constData()), &bootCount);
    const int readyDevices = bootCount + receiverCount;
    if (readyDevices == 1)
        return true;
    ready = false;
    showCheckMessage(readyDevices == 0 ? noDeviceText : sameDeviceText);
    // Unlike the other refusals, this one also shows NewHong and clears RepairRunning.
    ui->NewHong->show();
    RepairRunning = false;
    return false;
}

// Starts a receiver repair without a failure record. The class comes from the receiver type, the
// group from the drive index and the CID from the Option group. ready is forced true so
// StartUpgrade proceeds, and autoRepair makes SlotRepairCheckUpdate return early.
void UpDateRepair::StartAutoRepair(const DeviceAllInfo& device)
{
    autoRepair = true;
    ConfigIni* config = ConfigIni::Instance();
    RepairRecordFields.clear();
    failedKind = ReceiverImageKind;
    const int rateClass = ReceiverClassOf(device.receiverType);
    takeModelGroup(ModelGroup(device.driveIndex), QString::number(rateClass));
    RepairCid = config->GetValue(QStringLiteral("Option"), QStringLiteral("CID")).toInt();
    // No record belongs to this repair, so none is removed.
    RepairFailedStage = -1;
    RepairStage = 0;
    ready = true;
    StartUpgrade();
}

// Ends a run that flashed nothing. When refused, it shows the failure result through
// SlotAutoRepair(1) and step code 6; otherwise it shows the file error in the idle panel. Both
// paths clear the running and flashing flags.
void UpDateRepair::endWithoutFlashing(bool refused)
{
    ready = false;
    if (refused) {
        SlotAutoRepair(1);
        SlotProgress(0, 6);
    } else {
        ui->ToolText_2->setText(fileErrorText);
        ShowIdleState();
    }
    RepairRunning = false;
    NoUpgradeRunning = true;
    RepairFlashing = false;
}

// Runs only once ready is set. The run is marked and the busy panel shown before any image lookup.
void UpDateRepair::StartUpgrade()
{
    if (!ready)
        return;
    RepairRunning = true;
    ShowBusyState();
    NoUpgradeRunning = false;

    const uint8_t cid = uint8_t(RepairCid & 0xFF);
    const uint8_t mid = uint8_t(RepairMid & 0xFF);
    const bool mouseImage = FindRepairImage(MouseImageKind, QString(), RepairMouseImageName(), cid, mid);
    // A mouse-image record counts as a present mouse; otherwise any wired choice with the repair
    // MID does.
    bool mousePresent = RepairFailedStage == 1;
    for (const DeviceAllInfo& entry : DeviceChoiceList)
        mousePresent = mousePresent || (entry.wired && entry.mid == RepairMid);
    RepairMousePresent = mousePresent;

    // A receiver image gives stage 0, with two stages when a mouse image and a mouse are also
    // there; without one, the run is stage 1 of 1 on the mouse image alone.
    if (FindRepairImage(ReceiverImageKind, QString(), receiverImageName, cid, mid)) {
        RepairStage = 0;
        RepairStageCount = mouseImage && mousePresent ? 2 : 1;
    } else {
        RepairStage = 1;
        RepairStageCount = 1;
        // Nothing to flash is no success: the record stays and the user is told.
        if (!FindRepairImage(MouseImageKind, QString(), RepairMouseImageName(), cid, mid)) {
            endWithoutFlashing(false);
            return;
        }
    }
    // The start's result becomes ready, so a refused start also blocks another StartUpgrade until
    // the next check.
    ready = StartRepairImage(RepairImageList().value(0));
    // Refused: the device was not touched, so no record is written.
    if (!ready)
        endWithoutFlashing(true);
}
