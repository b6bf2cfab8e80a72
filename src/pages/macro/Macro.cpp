#include "pages/macro/Macro.h"
#include "ui_Macro.h"

#include "app/LanguageTables.h"
#include "app/state/MacroRecordingState.h"
#include "device/PostMsg.h"
#include "pages/macro/MacroFileName.h"
#include "pages/macro/MacroKeyNames.h"
#include "windows/MessageDialogSkin.h"

#include <QFile>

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
    connect(hub, SIGNAL(SigButtonToMacro(FlashDataMap, int)), this, SLOT(SlotButtonToMacro(FlashDataMap, int)));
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
    // The mouse-button names of macro events: left, right, middle, forward, back.
    const int positions[5] = {4, 5, 6, 7, 8};
    for (int i = 0; i < 5; ++i)
        MacroMouseButtonNames[i] = LanguageTextOr(ButtoninterfaceTexts, index, positions[i], MacroMouseButtonNames[i]);
    ui->label->setText(LanguageTextOr(MacroTexts, index, 0, ui->label->text()));
    ui->StartRecord->setText(LanguageTextOr(MacroTexts, index, 6, ui->StartRecord->text()));
    ui->StopRecord->setText(LanguageTextOr(MacroTexts, index, 7, ui->StopRecord->text()));
}

void Macro::SlotButtonToMacro(FlashDataMap image, int button)
{
    if (button < 0 || button >= int(sizeof(image.macroBlocks) / sizeof(image.macroBlocks[0])))
        return;
    const MacroBlock& block = image.macroBlocks[button];
    const QString name = QString::fromUtf8(block.name, int(qstrnlen(block.name, sizeof(block.name))));
    const QString path = MacroFilePathOf(name);
    QFile file(path);
    // Only a file the button page has just started gets the events.
    if (!path.isEmpty() && file.exists() && file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        const int count = qMin<int>(block.eventCount, int(sizeof(block.events) / sizeof(block.events[0])));
        QByteArray lines;
        for (int i = 0; i < count; ++i) {
            const KeyEvent& event = block.events[i];
            const QString key =
                event.kind == 4 ? FlashMouseToName(event.usage) : FlashKeyToName(event.usage, event.kind);
            for (const QString& field : KeyNameToCode(key))
                lines += field.toUtf8() + ' ';
            lines += event.action == 0 ? "0\n" : "1\n";
            if (i + 1 < count)
                lines += QByteArray::number(event.delayMs) + "ms\n";
        }
        file.write(lines);
        file.close();
    }
    PostMsg::GetInstance()->PostSigAddMacroButton();
}
