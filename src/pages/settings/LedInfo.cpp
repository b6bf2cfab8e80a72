/*
 * Shows which LED mode the receiver reports. The constructor styles the frame and puts the three
 * mode boxes into one exclusive group. It also connects PostMsg's RGB report to SlotRGBValue with
 * a blocking queued connection, so the emitting thread waits until the GUI thread has handled each
 * report. SlotRGBValue checks the current device and model, shows the explanation widgets and
 * checks the reported mode's box. SlotAllLanguage sets the captions, and closing posts a button
 * check before the dialog closes.
 */
#include "pages/settings/LedInfo.h"
#include "ui_LedInfo.h"

#include "app/ConfigIni.h"
#include "app/DeviceModels.h"
#include "app/LanguageTables.h"
#include "device/DeviceAllInfo.h"
#include "device/PostMsg.h"
#include "widgets/MessageDialogSkin.h"
#include "widgets/StyleUrl.h"

#include <QButtonGroup>
#include <QCoreApplication>

LedInfo::LedInfo(QWidget* parent) : QDialog(parent), ui(new Ui::LedInfo)
{
    ui->setupUi(this);
    // Exclusive, so checking one mode box in SlotRGBValue unchecks the other two.
    modeGroup = new QButtonGroup(this);
    modeGroup->setExclusive(true);
    pictureDir = QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/FormSetting/");
    setWindowFlags(FramelessDialogFlags());
    applySkin();
    modeGroup->addButton(ui->ReUntil);
    modeGroup->addButton(ui->ReUntil_2);
    modeGroup->addButton(ui->ReUntil_3);
    // The emitter is held until the slot returns, so the DongleRGB pointer is read while the
    // emitting thread waits.
    connect(PostMsg::GetInstance(), &PostMsg::SigRGBValue, this, &LedInfo::SlotRGBValue, Qt::BlockingQueuedConnection);
}

LedInfo::~LedInfo()
{
    delete ui;
}

void LedInfo::applySkin()
{
    const QString label = OptionColour(QStringLiteral("LabelColor"));
    ui->LedInfoFrame->setStyleSheet(QStringLiteral("#LedInfoFrame{border:0px;background-image: ") +
                                    StyleUrl(pictureDir + QStringLiteral("Back.png")) +
                                    QStringLiteral(";background-position:center;background-repeat:no-repeat;}"));
    ui->TitleButton_7->setStyleSheet(QStringLiteral("QToolButton{border-image: ") +
                                     StyleUrl(pictureDir + QStringLiteral("Title.png")) + QStringLiteral(";}"));
    ui->label_14->setStyleSheet(QStringLiteral("QLabel{color: rgb(") + label + QStringLiteral(";);}"));
    const QString box = QStringLiteral("QCheckBox{color: rgb(") + label +
                        QStringLiteral(";);}QCheckBox::indicator:checked{image: ") +
                        StyleUrl(pictureDir + QStringLiteral("CheckBoxCheck.png")) +
                        QStringLiteral(";}QCheckBox::indicator:unchecked{image: ") +
                        StyleUrl(pictureDir + QStringLiteral("CheckBox2.png")) + QStringLiteral(";}");
    for (QWidget* w : {static_cast<QWidget*>(ui->ReUntil), static_cast<QWidget*>(ui->ReUntil_2),
                       static_cast<QWidget*>(ui->ReUntil_3)})
        w->setStyleSheet(box);
    const QString edit =
        QStringLiteral("QTextEdit{border:0px;background: transparent;color: rgb(") + label + QStringLiteral(";);}");
    for (QWidget* w : {static_cast<QWidget*>(ui->textEdit_2), static_cast<QWidget*>(ui->textEdit_3),
                       static_cast<QWidget*>(ui->textEdit_4)})
        w->setStyleSheet(edit);
    ui->CloseButton->setStyleSheet(MessageCloseStyle(pictureDir));
}

void LedInfo::SlotRGBValue(DongleRGB* rgb)
{
    // The report is dropped when any of these holds: the model's Adveanced list has fewer than two
    // entries, its second entry is "-1" after trimming, the device is wired, the receiver type is
    // not 1, or rgb is null.
    const DeviceAllInfo device = GetCurrentDevice();
    const QStringList advanced =
        ConfigIni::Instance()->GetList(ModelGroup(device.driveIndex), QStringLiteral("Adveanced"));
    // A model whose list lacks the LED item does not have the feature.
    if (advanced.size() < 2 || advanced.at(1).trimmed() == QLatin1String("-1") || device.wired ||
        device.receiverType != 1 || !rgb)
        return;
    // Only a report that passed the checks shows these widgets; nothing in this dialog hides them
    // again.
    for (QWidget* w : {static_cast<QWidget*>(ui->TitleButton_7), static_cast<QWidget*>(ui->label_14),
                       static_cast<QWidget*>(ui->ReUntil), static_cast<QWidget*>(ui->ReUntil_2),
                       static_cast<QWidget*>(ui->ReUntil_3), static_cast<QWidget*>(ui->textEdit_2),
                       static_cast<QWidget*>(ui->textEdit_3), static_cast<QWidget*>(ui->textEdit_4)})
        w->setVisible(true);
    // Modes 1, 2 and 3 map to the three boxes in order. Any other value, such as 0, leaves the
    // earlier check as it was, or none if no box has been checked.
    switch (rgb->dongleLedMode) {
    case 1:
        ui->ReUntil->setChecked(true);
        break;
    case 2:
        ui->ReUntil_2->setChecked(true);
        break;
    case 3:
        ui->ReUntil_3->setChecked(true);
        break;
    default:
        break;
    }
}

// Positions 19 to 22 of FormSettingTexts; each call is handed the widget's present text along with
// the position.
void LedInfo::SlotAllLanguage(int index)
{
    const LanguageTable& t = FormSettingTexts;
    ui->label_14->setText(LanguageTextOr(t, index, 19, ui->label_14->text()));
    ui->textEdit_2->setText(LanguageTextOr(t, index, 20, ui->textEdit_2->toPlainText()));
    ui->textEdit_3->setText(LanguageTextOr(t, index, 21, ui->textEdit_3->toPlainText()));
    ui->textEdit_4->setText(LanguageTextOr(t, index, 22, ui->textEdit_4->toPlainText()));
}

void LedInfo::on_CloseButton_clicked()
{
    // The button check is posted before the dialog closes.
    PostMsg::GetInstance()->PostSigButtonCheck();
    close();
}
