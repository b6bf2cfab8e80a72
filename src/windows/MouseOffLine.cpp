/*
 * Defines OfflineReason and the offline notice, which picks its message from that global and
 * closes itself on SigCloseOffOnline. The receiver of SigMouseOffLineo sets OfflineReason before
 * it constructs the notice, so the constructor's own language call already picks the right row.
 */
#include "windows/MouseOffLine.h"
#include "ui_MouseOffLine.h"

#include "app/LanguageTables.h"
#include "app/ScaleFonts.h"
#include "device/PostMsg.h"
#include "widgets/MessageDialogSkin.h"

int OfflineReason = 0;

MouseOffLine::MouseOffLine(QWidget* parent) : QDialog(parent), ui(new Ui::MouseOffLine)
{
    ui->setupUi(this);
    // Connected before exec() runs, so a reconnection while the notice is open ends it.
    connect(PostMsg::GetInstance(), &PostMsg::SigCloseOffOnline, this, &MouseOffLine::on_CloseButton_clicked);
    MessageDialogPictureDir = WarningDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    applySkin();
    connect(PostMsg::GetInstance(), &PostMsg::SigAllLanguage, this, &MouseOffLine::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
}

MouseOffLine::~MouseOffLine()
{
    delete ui;
}

void MouseOffLine::applySkin()
{
    ApplyMessageSkin(MessageDialogPictureDir, ui->label, ui->CloseButton, ui->MouseOffLineA, {ui->NewHong},
                     QStringLiteral("ConFirm"));
}

void MouseOffLine::on_CloseButton_clicked()
{
    close();
}

void MouseOffLine::on_NewHong_clicked()
{
    close();
}

// Example: reason 1 with language 2 shows entry 1 of MouseOffLineTexts for language 2, and a later
// language change re-reads the same entry in the new language.
void MouseOffLine::SlotAllLanguage(int index)
{
    // Any other reason keeps the text shown.
    if (OfflineReason == 0 || OfflineReason == 1)
        ui->label->setText(LanguageTextOr(MouseOffLineTexts, index, OfflineReason, ui->label->text()));
    ui->NewHong->setText(LanguageTextOr(QuestionTexts, index, 2, ui->NewHong->text()));
}
