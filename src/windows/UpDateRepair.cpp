/*
 * Firmware upgrade and repair dialog: the Show and Reset methods set its buttons, tip line and
 * progress bar for one state, then hub signals report the work (SigProgress, SigAutoRepair) and
 * move the bar (SigAutoRepairProgress). What closing does depends on whether the bar is visible
 * and on its value, and what NewHong_2 does depends on its text. RepairDialogShown follows
 * whichever instance RepairDialog names.
 */
#include "windows/UpDateRepair.h"
#include "ui_UpDateRepair.h"

#include "app/LanguageTables.h"
#include "app/ScaleFonts.h"
#include "app/state/FirmwareState.h"
#include "device/PostMsg.h"
#include "device/Worker.h"
#include "windows/MessageDialogSkin.h"

#include <QKeySequence>

UpDateRepair::UpDateRepair(QWidget* parent) : QDialog(parent), ui(new Ui::UpDateRepair)
{
    ui->setupUi(this);
    // Only the heading and the close box show until a state method runs.
    ui->NewHong->hide();
    ui->progressBar_2->hide();
    ui->NewHong_2->hide();
    ui->ToolText_2->hide();
    pictureDir = WarningDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    applySkin();

    PostMsg* hub = PostMsg::GetInstance();
    connect(hub, SIGNAL(SigAutoRepair(int)), this, SLOT(SlotAutoRepair(int)));
    connect(hub, SIGNAL(SigAutoRepairProgress(int)), this, SLOT(SlotAutoRepairProgress(int)));
    connect(hub, SIGNAL(SigProgress(int, int)), this, SLOT(SlotProgress(int, int)));
    ui->NewHong->hide();
    connect(hub, SIGNAL(SigAllLanguage(int)), this, SLOT(SlotAllLanguage(int)));
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
}

UpDateRepair::~UpDateRepair()
{
    // Only the instance that RepairDialog names keeps the flag, so the flag is cleared here
    // instead of being left true.
    if (RepairDialog == this)
        RepairDialogShown = false;
    delete ui;
}

void UpDateRepair::applySkin()
{
    const QString buttonColour = OptionColour(QStringLiteral("ButtonColor"));
    // The option colours go inside rgb(); the ToolText_2 tip line is always a fixed red.
    ui->ToolText->setStyleSheet(QStringLiteral("#ToolText{color: rgb(") + OptionColour(QStringLiteral("LabelColor")) +
                                QStringLiteral(";);background-color:rgba(0,0,0,0);}"));
    ui->ToolText_2->setStyleSheet(QStringLiteral("#ToolText_2{color: rgb(255,0,0);background-color:rgba(0,0,0,0);}"));
    const QString button =
        QStringLiteral("QToolButton{border:0px;background-position:center;background-repeat:no-repeat;color: rgb(") +
        buttonColour + QStringLiteral(";);border-image: url(") + pictureDir +
        QStringLiteral("ok_nr.png);}QToolButton:hover{border-image: url(") + pictureDir +
        QStringLiteral("ok_enter.png); }");
    ui->NewHong->setStyleSheet(button);
    ui->NewHong_2->setStyleSheet(button);
    ui->CloseButton->setStyleSheet(MessageCloseStyle(pictureDir));
    ui->AutoRepair->setStyleSheet(
        QStringLiteral("#AutoRepair{border:0px;background-position:center;background-repeat:no-repeat;"
                       "border-image: url(") +
        pictureDir + QStringLiteral("BackGround.png);}"));
    ui->progressBar_2->setStyleSheet(
        QStringLiteral("QProgressBar{border:2px solid grey;border-radius:5px;background: transparent;color: rgb(255, "
                       "255, 255);text-align:center;}QProgressBar::chunk{background-color: rgb(80, 240, 0);"
                       "width:20px;}"));
}

// QAbstractButton::setText resets a button's shortcut to the mnemonic of its text, so every path
// that changes a button text calls this again. Return then presses NewHong_2, and Escape presses
// NewHong, which ends in on_CloseButton_clicked.
void UpDateRepair::assignShortcuts()
{
    ui->NewHong_2->setShortcut(QKeySequence(Qt::Key_Return));
    ui->NewHong->setShortcut(QKeySequence(Qt::Key_Escape));
}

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

// NewHong_2 shows the upgrade text, not repairText, so its click posts SigUpdateStart when a
// connection is active.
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

// NewHong_2 carries repairText, so its click only closes the dialog; NewHong's text and the tip
// line keep what they held.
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

// The bar is set to 0 and hidden, so when ShowBusyState shows it again it does not start from an
// old 100 that closing would read as a finished upgrade.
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

// Both answer buttons are hidden and disabled, and the close box shows disabled, until a
// SigProgress outcome enables them again.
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

// Texts are stored for the state methods; only the heading changes at once, so a button or tip
// already on screen keeps its language until the next state change.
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
    repairText = LanguageTextOr(DialogChangeTexts, index, 4, repairText);
}

// 0 is success and anything else is failure; NewHong_2 gets repairText, so its next click closes
// the dialog.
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

// Discrib picks the event, and schedue counts only for 0, which is a progress step. 1, 5 and 6
// show failure (5 also sets the bar to 50), 2 shows success at 100, and 3 and 4 hide NewHong (4
// also empties the bar); any other value only reassigns the shortcuts.
void UpDateRepair::SlotProgress(int schedue, int Discrib)
{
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
        ui->ToolText_2->setText(successText);
        ui->ToolText_2->show();
        // 100 is the value closeAfterUpgrade reads as a finished upgrade.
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
    default:
        break;
    }
    assignShortcuts();
}

// Only a visible bar reports an outcome. At 100 it posts SigSetNewVer; below 100, with a
// connection active, it posts SigChangeMainDialog(0), which sends the top-level window back to the
// device list.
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
    // Ignored while RepairFlashing is set, whatever the route: the close box, NewHong or its
    // Escape shortcut.
    if (RepairFlashing)
        return;
    closeAfterUpgrade();
}

void UpDateRepair::on_NewHong_clicked()
{
    on_CloseButton_clicked();
}

void UpDateRepair::on_NewHong_2_clicked()
{
    // After a SigProgress success the bar shows 100, so this click posts SigSetNewVer and closes.
    // In the ready state the bar is hidden and the text is not repairText, so the click goes on to
    // SigUpdateStart.
    if (!RepairFlashing && ui->progressBar_2->isVisible()) {
        closeAfterUpgrade();
        return;
    }
    if (ui->NewHong_2->text() == repairText) {
        close();
        return;
    }
    if (ConnectionActive)
        PostMsg::GetInstance()->PostSigUpdateStart();
}
