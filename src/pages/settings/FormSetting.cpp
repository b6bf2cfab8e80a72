#include "pages/settings/FormSetting.h"
#include "ui_FormSetting.h"

#include "app/ConfigIni.h"
#include "app/DeviceModels.h"
#include "app/LanguageTables.h"
#include "app/MacroIni.h"
#include "app/state/FirmwareState.h"
#include "device/DeviceAllInfo.h"
#include "device/PostMsg.h"
#include "windows/MessageDialogSkin.h"

#include <QCoreApplication>
#include <QSignalBlocker>

QString WiredModeText;

namespace {
constexpr int WiredModePosition = 14;
constexpr int ReceivePosition = 7;
constexpr int LayoutOffset = 80;
} // namespace

FormSetting::FormSetting(QWidget* parent) : QWidget(parent), ui(new Ui::FormSetting)
{
    ui->setupUi(this);
    pictureDir = QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/FormSetting/");
    buttonColour = OptionColour(QStringLiteral("ButtonColor"));
    receiveText = ui->Receive_2->text();
    ui->scrollAreaWidgetContents->setFixedSize(880, LayoutOffset + 630);
    applySkin();

    ui->Receive_2->hide();
    ui->toolButton_2->hide();
    ui->toolButton_3->hide();
    showLongRange(false);
    showReceiverLed(false);

    PostMsg* hub = PostMsg::GetInstance();
    connect(hub, SIGNAL(SigSetver(int)), this, SLOT(SetVer(int)));
    connect(hub, SIGNAL(SigLabelTextB(QString, QString)), this, SLOT(SlotLabelTextB(QString, QString)));
    connect(hub, SIGNAL(SigForm()), this, SLOT(SlotForm()), Qt::BlockingQueuedConnection);
    connect(hub, SIGNAL(SigFormB()), this, SLOT(SlotFormB()));
    connect(hub, SIGNAL(SigFormReset()), this, SLOT(SlotFormResetForm()), Qt::BlockingQueuedConnection);
    connect(hub, SIGNAL(SigLanguageSameB(int)), this, SLOT(SlotLanguageSameB(int)));
    connect(hub, SIGNAL(SigAllLanguage(int)), this, SLOT(SlotAllLanguage(int)));
    SlotAllLanguage(CurrentLanguage);
}

FormSetting::~FormSetting()
{
    delete ui;
}

void FormSetting::applySkin()
{
    const QString label = OptionColour(QStringLiteral("LabelColor"));
    ui->scrollArea->setStyleSheet(QStringLiteral("QScrollArea{background: transparent;border:0px;}"));
    ui->scrollAreaWidgetContents->setStyleSheet(QStringLiteral("#scrollAreaWidgetContents{background: transparent;}"
                                                               "QLabel{color: rgb(") +
                                                label + QStringLiteral(";);}"));
    ui->FrameSetting->setStyleSheet(QStringLiteral(
        "#FrameSetting{border:0px;background: transparent;}"
        "QScrollBar:vertical{width:13px;background: rgb(30, 30, 30);border:0px;}"
        "QScrollBar::handle:vertical{background: rgb(117, 117, 117);border-radius:3px;min-height:30px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:25px;background: transparent;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical,QScrollBar::up-arrow:vertical,"
        "QScrollBar::down-arrow:vertical{background: transparent;}"));
    ui->comboBox->setStyleSheet(QStringLiteral("QComboBox{border:1px solid rgb(70, 75, 80);border-radius:3px;"
                                               "padding-left:6px;background-color: rgb(52, 56, 61);color: rgb(") +
                                OptionColour(QStringLiteral("ComboxTextColor")) +
                                QStringLiteral(";);}QComboBox QAbstractItemView{background-color: rgb(52, 56, 61);"
                                               "color: rgb(") +
                                OptionColour(QStringLiteral("ComboxTextColor")) +
                                QStringLiteral(";);selection-background-color: rgb(") +
                                OptionColour(QStringLiteral("ComboxSelectColor")) + QStringLiteral(";);}"));
    const QString caption =
        QStringLiteral("QTextEdit{border:0px;background: transparent;color: rgb(") + label + QStringLiteral(";);}");
    for (QWidget* edit : {static_cast<QWidget*>(ui->textEdit), static_cast<QWidget*>(ui->textEdit_2),
                          static_cast<QWidget*>(ui->textEdit_3), static_cast<QWidget*>(ui->textEdit_4)})
        edit->setStyleSheet(caption);
    SlotLabelTextB(QString(), QString());
}

void FormSetting::showLongRange(bool show)
{
    for (QWidget* w : {static_cast<QWidget*>(ui->TitleButton_6), static_cast<QWidget*>(ui->label_11),
                       static_cast<QWidget*>(ui->checkBox_2), static_cast<QWidget*>(ui->textEdit)})
        w->setVisible(show);
}

void FormSetting::showReceiverLed(bool show)
{
    for (QWidget* w : {static_cast<QWidget*>(ui->TitleButton_7), static_cast<QWidget*>(ui->label_14),
                       static_cast<QWidget*>(ui->ReUntil), static_cast<QWidget*>(ui->ReUntil_2),
                       static_cast<QWidget*>(ui->ReUntil_3), static_cast<QWidget*>(ui->textEdit_2),
                       static_cast<QWidget*>(ui->textEdit_3), static_cast<QWidget*>(ui->textEdit_4)})
        w->setVisible(show);
}

QString FormSetting::advancedItem(int item) const
{
    const QString group = ModelGroup(GetCurrentDevice().driveIndex);
    const QStringList list = ConfigIni::Instance()->GetList(group, QStringLiteral("Adveanced"));
    // A model without the list offers neither feature.
    return item < list.size() ? list.at(item).trimmed() : QStringLiteral("-1");
}

void FormSetting::on_comboBox_activated(int index)
{
    MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"), QString::number(index));
    CurrentLanguage = index;
    PostMsg* hub = PostMsg::GetInstance();
    hub->PostSigAllLanguage(index);
    hub->PostSigLanguageSameA(index);
}

void FormSetting::SlotLanguageSameB(int index)
{
    const QSignalBlocker blocker(ui->comboBox);
    ui->comboBox->setCurrentIndex(index);
}

void FormSetting::SlotAllLanguage(int index)
{
    const LanguageTable& t = FormSettingTexts;
    QString version = LanguageTextOr(t, index, 0, QString());
    if (!version.isEmpty())
        ui->label->setText(version.replace(QStringLiteral("1.2"), QStringLiteral("1.3")));
    ui->label_2->setText(LanguageTextOr(t, index, 1, ui->label_2->text()));
    ui->label_3->setText(LanguageTextOr(t, index, 2, ui->label_3->text()));
    ui->label_4->setText(LanguageTextOr(t, index, 3, ui->label_4->text()));
    ui->label_6->setText(LanguageTextOr(t, index, 4, ui->label_6->text()));
    receiveText = LanguageTextOr(t, index, ReceivePosition, receiveText);
    ui->Receive_2->setText(receiveText);
    ui->label_11->setText(LanguageTextOr(t, index, 12, ui->label_11->text()));
    ui->textEdit->setText(LanguageTextOr(t, index, 13, ui->textEdit->toPlainText()));
    WiredModeText = LanguageTextOr(t, index, WiredModePosition, WiredModeText);
    ui->label_14->setText(LanguageTextOr(t, index, 19, ui->label_14->text()));
    ui->textEdit_2->setText(LanguageTextOr(t, index, 20, ui->textEdit_2->toPlainText()));
    ui->textEdit_3->setText(LanguageTextOr(t, index, 21, ui->textEdit_3->toPlainText()));
    ui->textEdit_4->setText(LanguageTextOr(t, index, 22, ui->textEdit_4->toPlainText()));
}

void FormSetting::SlotLabelTextB(QString version, QString flag)
{
    ui->label_5->setText(version);
    if (flag == QLatin1String("true")) {
        ui->Receive_2->setStyleSheet(
            QStringLiteral("QToolButton{border:0px;background-position:center;background-repeat:no-repeat;"
                           "background-image: url(") +
            pictureDir + QStringLiteral("WaitUpdate.png);color: rgb(") + buttonColour +
            QStringLiteral(";);}QToolButton:hover{background-image: url(") + pictureDir +
            QStringLiteral("WaitUpdateHover.png);}"));
    } else {
        ui->Receive_2->setStyleSheet(QStringLiteral("QToolButton{border:0px;border-image: url(") + pictureDir +
                                     QStringLiteral("Confirm.png);color: rgb(") + buttonColour +
                                     QStringLiteral(";);}"));
    }
}

void FormSetting::SetVer(int code)
{
    if (code == 4) {
        ui->Receive_2->setText(receiveText);
        ui->toolButton_2->hide();
        ui->toolButton_3->hide();
    } else if (code == 6) {
        ui->label_5->clear();
        ui->label_7->clear();
    }
}

void FormSetting::SlotForm()
{
    refreshAdvancedSections(true);
}

void FormSetting::SlotFormB()
{
    refreshAdvancedSections(false);
}

void FormSetting::refreshAdvancedSections(bool mayShowLongRange)
{
    // The receiver LED section is shown only by the receiver's own LED report.
    showReceiverLed(false);
    if (advancedItem(0) == QLatin1String("-1") || GetCurrentDevice().wired)
        showLongRange(false);
    else if (mayShowLongRange)
        showLongRange(true);
}

void FormSetting::SlotFormResetForm()
{
    showLongRange(false);
    showReceiverLed(false);
    ui->checkBox_2->setChecked(false);
}
