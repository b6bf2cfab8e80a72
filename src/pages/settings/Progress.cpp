/*
 * Shows update progress and its result. PostMsg's close and language signals reach it through the
 * constructor's connections. SlotProgress sets the bar and the label, and the NewHong button
 * decides where the program goes next. The label text serves as state: on_NewHong_clicked compares
 * it with failureText to detect a failure. While UpgradeBusy is set, both the close signal and the
 * close button are ignored.
 */
#include "pages/settings/Progress.h"
#include "ui_Progress.h"

#include "app/LanguageTables.h"
#include "app/ScaleFonts.h"
#include "app/state/FirmwareState.h"
#include "device/PostMsg.h"
#include "widgets/MessageDialogSkin.h"

#include <QKeySequence>

Progress::Progress(QWidget* parent) : QDialog(parent), ui(new Ui::Progress)
{
    ui->setupUi(this);
    connect(PostMsg::GetInstance(), &PostMsg::SigCloseProgress, this, &Progress::SlotCloseProgress);
    pictureDir = WarningDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    ApplyMessageSkin(pictureDir, ui->label, ui->CloseButton, ui->AddDelayTimeA, {ui->NewHong});
    ui->progressBar_2->setStyleSheet(UpgradeBarStyle());
    connect(PostMsg::GetInstance(), &PostMsg::SigAllLanguage, this, &Progress::SlotAllLanguage);
    // The texts must be loaded before percentLine builds the first line, because that line starts
    // with busyText.
    SlotAllLanguage(CurrentLanguage);
    ui->NewHong->hide();
    ui->label->setText(percentLine(1));
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
}

Progress::~Progress()
{
    delete ui;
}

QString Progress::percentLine(int percent) const
{
    // For example, percent 37 gives busyText followed by ": 37%".
    return busyText + QStringLiteral(": ") + QString::number(percent) + QStringLiteral("%");
}

void Progress::SlotAllLanguage(int index)
{
    ui->NewHong->setText(LanguageTextOr(DialogChangeTexts, index, 4, ui->NewHong->text()));
    busyText = LanguageTextOr(ProgressTexts, index, 0, busyText);
    successText = LanguageTextOr(ProgressTexts, index, 1, successText);
    failureText = LanguageTextOr(ProgressTexts, index, 2, failureText);
}

void Progress::SlotProgress(int schedue, int Discrib)
{
    ui->progressBar_2->setValue(schedue);
    // Discrib 0 shows the percentage, 1 the failure and 2 the success with the bar at 100. Code 3
    // hides the button and 4 resets to 0 %; any other value only moves the bar.
    switch (Discrib) {
    case 0:
        ui->label->setText(percentLine(schedue));
        break;
    case 1:
        // Return presses the result button once a result is shown.
        ui->NewHong->setShortcut(QKeySequence(Qt::Key_Return));
        ui->label->setText(failureText);
        ui->NewHong->show();
        break;
    case 2:
        ui->NewHong->setShortcut(QKeySequence(Qt::Key_Return));
        ui->label->setText(successText);
        ui->progressBar_2->setValue(100);
        ui->NewHong->show();
        break;
    case 3:
        ui->NewHong->hide();
        break;
    case 4:
        ui->NewHong->hide();
        ui->label->setText(percentLine(0));
        ui->progressBar_2->setValue(0);
        break;
    default:
        break;
    }
}

void Progress::closeAndReset()
{
    close();
    ui->label->setText(percentLine(0));
    ui->progressBar_2->setValue(0);
}

void Progress::SlotCloseProgress()
{
    // A close request during an update is ignored, leaving the window and its progress as they
    // are.
    if (UpgradeBusy)
        return;
    closeAndReset();
}

void Progress::on_CloseButton_clicked()
{
    if (UpgradeBusy)
        return;
    // The close button acts like the result button, including the failure path.
    on_NewHong_clicked();
}

void Progress::on_NewHong_clicked()
{
    // A failed update returns to the device list; any other result lets the settings page go on.
    if (ui->label->text() == failureText) {
        PostMsg::GetInstance()->PostSigChangeMainDialog(0);
        close();
        return;
    }
    // Reset happens before continuing, so a later update starts from 0 %.
    closeAndReset();
    PostMsg::GetInstance()->PostSigContinue(0);
}
