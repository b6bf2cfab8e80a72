/*
 * Shows a frameless, skinned delete confirmation that the opener reads through `confirmed` once it
 * has closed. OK (NewHong) sets the flag true and the close button sets it false. A window closed
 * any other way leaves the flag as it was. The label and OK button texts follow language changes
 * broadcast by PostMsg.
 */
#include "DeleteConfirm.h"
#include "ui_DeleteConfirm.h"

#include "LanguageTables.h"
#include "MessageDialogSkin.h"
#include "PostMsg.h"
#include "ScaleFonts.h"

DeleteConfirm::DeleteConfirm(QWidget* parent) : QDialog(parent), ui(new Ui::DeleteConfirm)
{
    ui->setupUi(this);
    MessageDialogPictureDir = WarningDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    applySkin();
    connect(PostMsg::GetInstance(), SIGNAL(SigAllLanguage(int)), this, SLOT(SlotAllLanguage(int)));
    // Applies the current language at once; the connection above only covers later switches.
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
}

DeleteConfirm::~DeleteConfirm()
{
    delete ui;
}

void DeleteConfirm::applySkin()
{
    const QString labelColour = OptionColour(QStringLiteral("LabelColor"));
    const QString buttonColour = OptionColour(QStringLiteral("ButtonColor"));
    ui->label->setStyleSheet(MessageLabelStyle(labelColour));
    SetMessageMargins(ui->label);
    ui->NewHong->setStyleSheet(MessageButtonStyle(MessageDialogPictureDir, buttonColour));
    ui->CloseButton->setStyleSheet(MessageCloseStyle(MessageDialogPictureDir));
    // The frame's object name is passed along with the picture folder to build its style.
    ui->DeleteConfirmA->setStyleSheet(MessageFrameStyle(QStringLiteral("DeleteConfirmA"), MessageDialogPictureDir));
}

void DeleteConfirm::on_NewHong_clicked()
{
    confirmed = true;
    close();
}

void DeleteConfirm::on_CloseButton_clicked()
{
    confirmed = false;
    close();
}

void DeleteConfirm::SlotAllLanguage(int index)
{
    // The form's current text is passed to LanguageTextOr as the fallback, for both the label and
    // the button.
    ui->label->setText(LanguageTextOr(DeleteConfirmTexts, index, 0, ui->label->text()));
    ui->NewHong->setText(LanguageTextOr(QuestionTexts, index, 2, ui->NewHong->text()));
}
