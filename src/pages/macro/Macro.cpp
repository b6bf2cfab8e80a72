#include "pages/macro/Macro.h"
#include "ui_Macro.h"

#include "app/LanguageTables.h"
#include "app/state/MacroRecordingState.h"
#include "device/PostMsg.h"
#include "windows/MessageDialogSkin.h"

Macro::Macro(QWidget* parent) : QWidget(parent), ui(new Ui::Macro)
{
    ui->setupUi(this);
    const QString button = OptionColour(QStringLiteral("ButtonColor"));
    ui->label->setStyleSheet(MessageLabelStyle(OptionColour(QStringLiteral("LabelColor"))));
    const QString flat = QStringLiteral("QToolButton{border:1px solid rgb(70, 75, 80);border-radius:3px;"
                                        "background-color: rgb(52, 56, 61);color: rgb(") +
                         button +
                         QStringLiteral(";);}QToolButton:hover{background-color: rgb(0, 120, 128);}"
                                        "QToolButton:disabled{color: rgb(110, 115, 120);}");
    ui->StartRecord->setStyleSheet(flat);
    ui->StopRecord->setStyleSheet(flat);
    ui->StopRecord->setEnabled(false);

    PostMsg* hub = PostMsg::GetInstance();
    connect(hub, SIGNAL(SigSetMacroPage()), this, SLOT(SlotSetMacroPage()));
    connect(hub, SIGNAL(SigAllLanguage(int)), this, SLOT(SlotAllLanguage(int)));
    SlotAllLanguage(CurrentLanguage);
}

Macro::~Macro()
{
    delete ui;
}

void Macro::on_StartRecord_clicked()
{
    MacroRecording = true;
    ui->StartRecord->setEnabled(false);
    ui->StopRecord->setEnabled(true);
    PostMsg::GetInstance()->PostSigStartRecord(0);
}

void Macro::on_StopRecord_clicked()
{
    endRecording();
}

void Macro::SlotSetMacroPage()
{
    endRecording();
}

void Macro::endRecording()
{
    PostMsg::GetInstance()->PostSigStartRecord(1);
    ui->StartRecord->setEnabled(true);
    ui->StopRecord->setEnabled(false);
    MacroRecording = false;
}

void Macro::SlotAllLanguage(int index)
{
    ui->label->setText(LanguageTextOr(MacroTexts, index, 0, ui->label->text()));
    ui->StartRecord->setText(LanguageTextOr(MacroTexts, index, 6, ui->StartRecord->text()));
    ui->StopRecord->setText(LanguageTextOr(MacroTexts, index, 7, ui->StopRecord->text()));
}
