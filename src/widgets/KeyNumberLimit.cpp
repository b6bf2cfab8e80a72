/*
 * A frameless warning dialog for the macro key limit. ShowTextAt stores which Limit text to show
 * and an optional key count, then reapplies the language. Each later language change reads the
 * same two fields, so the chosen text survives a switch of language.
 */
#include "widgets/KeyNumberLimit.h"
#include "ui_KeyNumberLimit.h"

#include "app/LanguageTables.h"
#include "app/ScaleFonts.h"
#include "device/PostMsg.h"
#include "widgets/MessageDialogSkin.h"

KeyNumberLimit::KeyNumberLimit(QWidget* parent) : QDialog(parent), ui(new Ui::KeyNumberLimit)
{
    ui->setupUi(this);
    MessageDialogPictureDir = WarningDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    applySkin();
    connect(PostMsg::GetInstance(), &PostMsg::SigAllLanguage, this, &KeyNumberLimit::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
}

KeyNumberLimit::~KeyNumberLimit()
{
    delete ui;
}

void KeyNumberLimit::ShowTextAt(int position, int keys)
{
    // Both values are stored before SlotAllLanguage runs, because that method reads them instead
    // of taking them as arguments.
    textPosition = position;
    keptKeys = keys;
    SlotAllLanguage(CurrentLanguage);
}

void KeyNumberLimit::applySkin()
{
    ApplyMessageSkin(MessageDialogPictureDir, ui->label, ui->CloseButton, ui->LimitA, {ui->NewHong});
}

void KeyNumberLimit::on_CloseButton_clicked()
{
    close();
}

void KeyNumberLimit::on_NewHong_clicked()
{
    close();
}

void KeyNumberLimit::SlotAllLanguage(int index)
{
    QString text;
    if (LanguageText(LimitTexts, index, textPosition, &text))
        ui->label->setText(keptKeys < 0 ? text : text.arg(keptKeys));
    ui->NewHong->setText(LanguageTextOr(QuestionTexts, index, 2, ui->NewHong->text()));
}
