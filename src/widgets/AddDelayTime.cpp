/*
 * Runs a frameless delay-entry dialog. The constructor loads the ui, applies the warning-dialog
 * skin, follows language changes and scales the fonts. OK copies the spin box into `delay` and
 * sets `accepted`; Cancel and the close button clear `accepted`; all three then close the dialog.
 */
#include "widgets/AddDelayTime.h"
#include "ui_AddDelayTime.h"

#include "app/LanguageTables.h"
#include "app/ScaleFonts.h"
#include "device/PostMsg.h"
#include "widgets/KeyDialogSkin.h"
#include "widgets/MessageDialogSkin.h"

#include <QLineEdit>

AddDelayTime::AddDelayTime(QWidget* parent) : QDialog(parent), ui(new Ui::AddDelayTime)
{
    ui->setupUi(this);
    pictureDir = WarningDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    applySkin();
    ui->spinBox->setFocus(Qt::ActiveWindowFocusReason);
    connect(PostMsg::GetInstance(), &PostMsg::SigAllLanguage, this, &AddDelayTime::SlotAllLanguage);
    // Applies the current language at once; later changes arrive through SigAllLanguage.
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
}

AddDelayTime::~AddDelayTime()
{
    delete ui;
}

void AddDelayTime::applySkin()
{
    ApplyMessageSkin(pictureDir, ui->label, ui->CloseButton, ui->AddDelayTimeA, {ui->NewHong, ui->NewHong_2});
    ui->label->setContentsMargins(0, 0, 0, 0);
    ui->spinBox->setStyleSheet(KeyFieldStyle(QStringLiteral("QSpinBox")));
}

void AddDelayTime::on_NewHong_clicked()
{
    // Set before close(), so the opener finds it once exec() returns.
    accepted = true;
    delay = ui->spinBox->value();
    close();
}

void AddDelayTime::on_NewHong_2_clicked()
{
    accepted = false;
    close();
}

void AddDelayTime::on_CloseButton_clicked()
{
    accepted = false;
    close();
}

void AddDelayTime::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The number is typed at once: the window takes the keyboard and the first digit replaces the 10.
    activateWindow();
    ui->spinBox->selectAll();
}

void AddDelayTime::SlotAllLanguage(int index)
{
    // Each call gets the label's or button's current text as its alternative; OK and Cancel take
    // entries 2 and 3 of the question dialog's table.
    ui->label->setText(LanguageTextOr(AddDelayTimeTexts, index, 0, ui->label->text()));
    ui->NewHong->setText(LanguageTextOr(QuestionTexts, index, 2, ui->NewHong->text()));
    ui->NewHong_2->setText(LanguageTextOr(QuestionTexts, index, 3, ui->NewHong_2->text()));
}
