/*
 * Dialog for the fire-key interval and count. The opener presets both spin boxes through
 * SetInterval and SetCount and then shows the dialog. The confirm button copies the boxes into the
 * public interval and count and sets accepted, while cancel and the close button only clear
 * accepted. Every button ends in close().
 */
#include "pages/button/FireKey.h"
#include "ui_FireKey.h"

#include "app/LanguageTables.h"
#include "app/ScaleFonts.h"
#include "device/PostMsg.h"
#include "widgets/KeyDialogSkin.h"
#include "widgets/MessageDialogSkin.h"

FireKey::FireKey(QWidget* parent) : QDialog(parent), ui(new Ui::FireKey)
{
    ui->setupUi(this);
    pictureDir = WarningDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    applySkin();
    connect(PostMsg::GetInstance(), &PostMsg::SigAllLanguage, this, &FireKey::SlotAllLanguage);
    // Apply the current language now; the connection above only brings later changes.
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
}

FireKey::~FireKey()
{
    delete ui;
}

void FireKey::applySkin()
{
    const QString labels = MessageLabelStyle(OptionColour(QStringLiteral("LabelColor")));
    for (QWidget* label : {ui->label, ui->label_2, ui->label_3})
        label->setStyleSheet(labels);
    const QString buttons = MessageButtonStyle(pictureDir, OptionColour(QStringLiteral("ButtonColor")));
    ui->NewHong->setStyleSheet(buttons);
    ui->NewHong_2->setStyleSheet(buttons);
    const QString fields = KeyFieldStyle(QStringLiteral("QSpinBox"));
    ui->Count->setStyleSheet(fields);
    ui->Time->setStyleSheet(fields);
    ui->CloseButton->setStyleSheet(MessageCloseStyle(pictureDir));
    // The dialog is larger than the picture: stretch it.
    ui->FireKeyA->setStyleSheet(StretchedFrameStyle(ui->FireKeyA->objectName(), pictureDir));
}

void FireKey::SetInterval(int value)
{
    ui->Time->setValue(value);
}

void FireKey::SetCount(int value)
{
    ui->Count->setValue(value);
}

void FireKey::on_NewHong_clicked()
{
    accepted = true;
    // Read only on confirm, so after cancel interval and count keep their earlier values, 10 and 3
    // if never confirmed.
    interval = ui->Time->value();
    count = ui->Count->value();
    close();
}

void FireKey::on_NewHong_2_clicked()
{
    accepted = false;
    close();
}

void FireKey::on_CloseButton_clicked()
{
    accepted = false;
    close();
}

void FireKey::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Give the frameless dialog keyboard focus as soon as it appears.
    activateWindow();
}

void FireKey::SlotAllLanguage(int index)
{
    // The current text is the fallback, so a text the table does not supply stays as designed.
    ui->label->setText(LanguageTextOr(FireKeyTexts, index, 0, ui->label->text()));
    ui->label_2->setText(LanguageTextOr(FireKeyTexts, index, 1, ui->label_2->text()));
    ui->label_3->setText(LanguageTextOr(FireKeyTexts, index, 2, ui->label_3->text()));
    ui->NewHong->setText(LanguageTextOr(QuestionTexts, index, 2, ui->NewHong->text()));
    ui->NewHong_2->setText(LanguageTextOr(QuestionTexts, index, 3, ui->NewHong_2->text()));
}
