/*
 * Builds the settings page: language, autostart, a mouse-settings link, receiver pairing,
 * long-range mode, receiver LED mode, idle light-off time and the firmware update entry, all in a
 * scroll area shifted down by layoutOffset. Device state arrives through PostMsg signals, several
 * of them blocking; these show or hide the long-range and LED sections and resize the scroll
 * content through applyLayout. User changes go straight to the device or the ini files, and on
 * failure the widget is put back without re-emitting and a notice is shown. The update run itself
 * lives in updateRun, while this form opens RepairDialog and warningBox, holds the translated
 * messages and drives the two step timers.
 */
#include "pages/settings/FormSetting.h"
#include "ui_FormSetting.h"

#include "app/ConfigIni.h"
#include "app/DeviceModels.h"
#include "app/LanguageTables.h"
#include "app/MacroIni.h"
#include "app/Product.h"
#include "app/Timing.h"
#include "app/state/FirmwareState.h"
#include "app/state/SettingsPageState.h"
#include "device/DeviceAllInfo.h"
#include "device/DeviceImage.h"
#include "device/DeviceReport.h"
#include "device/DeviceSyncState.h"
#include "device/FirmwareImages.h"
#include "device/PostMsg.h"
#include "device/UpdateRun.h"
#include "device/UpgradeState.h"
#include "device/Worker.h"
#include "platform/Desktop.h"
#include "platform/Screen.h"
#include "platform/hidusb/HIDUsb.h"
#include "widgets/DialogPlacement.h"
#include "widgets/Match.h"
#include "widgets/MessageDialogSkin.h"
#include "widgets/StyleUrl.h"
#include "widgets/UpDateRepair.h"
#include "widgets/UpDateWarning.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>

namespace {
// These are positions in FormSettingTexts for the receive-button text, the wired-mode message and
// the two failure notices.
constexpr int ReceivePosition = 7;
constexpr int WiredModePosition = 14;
constexpr int AutoStartFailedText = 44;
constexpr int LanguageFailedText = 45;
} // namespace

FormSetting::FormSetting(QWidget* parent) : QWidget(parent), ui(new Ui::FormSetting)
{
    ui->setupUi(this);
    ui->NewLabel->hide();
    ui->Receive_2->hide();

    // Everything from the autostart title down sits layoutOffset pixels lower than the form places
    // it; applyLayout uses the same offset for the scroll content and the link buttons.
    layoutOffset = 80;
    const int o = layoutOffset;
    ui->TitleButton_5->move(40, 430);
    ui->label_9->move(70, o + 343);
    ui->checkBox->move(40, o + 380);
    ui->label_10->move(70, o + 380);
    ui->toolButton->move(40, o + 420);
    ui->pushButton->move(60, o + 420);
    ui->TitleButton_6->move(40, o + 480);
    ui->label_11->move(70, o + 473);
    ui->checkBox_2->move(40, o + 510);
    ui->textEdit->move(65, o + 505);
    ui->TitleButton_7->move(40, o + 560);
    ui->label_14->move(70, o + 553);
    ui->ReUntil->move(70, o + 580);
    ui->ReUntil_2->move(70, o + 620);
    ui->ReUntil_3->move(70, o + 660);
    ui->textEdit_2->move(90, o + 580);
    ui->textEdit_3->move(90, o + 620);
    ui->textEdit_4->move(90, o + 660);
    // The separators stay above the titles they belong to once those have moved down.
    ui->line_4->move(40, o + 335);
    ui->line_5->move(40, o + 465);

    PostMsg* hub = PostMsg::GetInstance();
    connect(hub, &PostMsg::SigLanguageSameB, this, &FormSetting::SlotLanguageSameB);
    connect(hub, &PostMsg::SigSetNewVer, this, &FormSetting::SetVerText);
    connect(hub, &PostMsg::SigLightToFrom, this, &FormSetting::SlotLightToFrom);
    // In a blocking queued connection the emitting thread waits until the slot has run on this
    // form's thread, so these signals must not be emitted from that thread, where the wait would
    // deadlock.
    connect(hub, &PostMsg::SigRGBValue, this, &FormSetting::SlotRGBValue, Qt::BlockingQueuedConnection);
    connect(hub, &PostMsg::SigLongRangeMode, this, &FormSetting::SlotLongRangeMode, Qt::BlockingQueuedConnection);
    connect(hub, &PostMsg::SigForm, this, &FormSetting::SlotForm, Qt::BlockingQueuedConnection);
    connect(hub, &PostMsg::SigFormB, this, &FormSetting::SlotFormB);
    connect(hub, &PostMsg::SigSetver, this, &FormSetting::SetVer);
    connect(hub, &PostMsg::SigLabelText, this, &FormSetting::SlotLabelText);
    connect(hub, &PostMsg::SigCheckUpdate, this, &FormSetting::SlotCheckUpdate);
    connect(hub, &PostMsg::SigLabelTextB, this, &FormSetting::SlotLabelTextB);
    connect(hub, &PostMsg::SigFormReset, this, &FormSetting::SlotFormResetForm, Qt::BlockingQueuedConnection);
    connect(hub, &PostMsg::SigUpdateStart, this, &FormSetting::on_Start);
    connect(hub, &PostMsg::SigUpdateFrame, this, &FormSetting::SlotUpdateFrame);
    connect(hub, &PostMsg::SigContinue, this, &FormSetting::SlotContinue);
    // Keeps the version label moving with the scroll position.
    connect(ui->scrollArea->verticalScrollBar(), &QAbstractSlider::valueChanged, this, &FormSetting::SlotScroolChange);

    pictureDir = QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/FormSetting/");

    // The repair dialog and the warning box have no parent, so they open as their own windows.
    // RepairDialog is the global defined beside the firmware flags.
    RepairDialog = new UpDateRepair(nullptr);
    RepairDialog->hide();
    warningBox = new UpDateWarning(nullptr);
    ledModeGroup = new QButtonGroup(this);
    ledModeGroup->setExclusive(true);

    // The value is read from the Option group of the config file; a missing value reads as 0.
    TransitionValue = ConfigIni::Instance()->GetValue(QStringLiteral("Option"), QStringLiteral("Transition")).toInt();
    labelColour = OptionColour(QStringLiteral("LabelColor"));
    buttonColour = OptionColour(QStringLiteral("ButtonColor"));
    // applySkin needs both colours, so they are read first.
    applySkin();
    ui->toolButton_2->hide();
    ui->toolButton_3->hide();

    ui->scrollArea->setFrameShape(QFrame::NoFrame);
    ui->frameClose->setFrameShape(QFrame::NoFrame);

    ReceiverCheckTimer = new QTimer(this);
    MouseCheckTimer = new QTimer(this);
    connect(ReceiverCheckTimer, &QTimer::timeout, this, &FormSetting::onDongleCheckTimer);
    connect(MouseCheckTimer, &QTimer::timeout, this, &FormSetting::onMouseCheckTimer);

    // This is the designer position of the version label, the base that SlotScroolChange offsets
    // from.
    versionLabelPos = ui->label->pos();
    // Only a stored 1 ticks the box; anything else, including no value, leaves it clear.
    ui->checkBox->setChecked(
        MacroIni::Instance()->GetValue(QStringLiteral("AutoStart"), QStringLiteral("Enable")).toInt() == 1);
    // Without a tool of the desktop there is nothing to open.
    ui->pushButton->setEnabled(!platform::desktop::mouseSettingsCommand().isEmpty());

    // Both device sections start hidden with the short layout until a device reports them.
    showLongRange(false);
    showReceiverLed(false);
    applyLayout(false);
    // The exclusive group makes the three LED boxes behave as one choice: ticking one unticks the
    // others.
    ledModeGroup->addButton(ui->ReUntil);
    ledModeGroup->addButton(ui->ReUntil_2);
    ledModeGroup->addButton(ui->ReUntil_3);

    connect(hub, &PostMsg::SigAllLanguage, this, &FormSetting::SlotAllLanguage);
    // Applied once here so the texts are right before any language signal arrives.
    SlotAllLanguage(CurrentLanguage);
}

FormSetting::~FormSetting()
{
    // The timers are children of this form, and Qt deletes them with it; the pointers are cleared
    // first so they never refer to deleted timers.
    if (ReceiverCheckTimer && ReceiverCheckTimer->parent() == this)
        ReceiverCheckTimer = nullptr;
    if (MouseCheckTimer && MouseCheckTimer->parent() == this)
        MouseCheckTimer = nullptr;
    delete ui;
}

void FormSetting::mousePressEvent(QMouseEvent* event)
{
    // Overriding without ignoring leaves the press accepted, so it does not travel on to the
    // parent widget.
    Q_UNUSED(event)
}

void FormSetting::applySkin()
{
    const QString labelStyle = QStringLiteral("QLabel{color: rgb(") + labelColour + QStringLiteral(";);}");
    for (QLabel* l : {ui->label, ui->label_2, ui->label_3, ui->label_4, ui->label_5, ui->label_6, ui->label_7,
                      ui->label_8, ui->label_9, ui->label_10, ui->label_11, ui->label_14})
        l->setStyleSheet(labelStyle);
    ui->FrameSetting->setStyleSheet(QStringLiteral(
        "#FrameSetting{border:0px;background: transparent;}"
        "QScrollArea{background: transparent;border:0px;}"
        "QScrollBar:vertical{width:13px;background: rgb(30, 30, 30);border:0px;}"
        "QScrollBar::handle:vertical{background: rgb(117, 117, 117);border-radius:3px;min-height:30px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:25px;background: transparent;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical,QScrollBar::up-arrow:vertical,"
        "QScrollBar::down-arrow:vertical{background: transparent;}"));
    // Made inside the window, the scroll bars were styled before this sheet existed and keep what they
    // worked out then; they take it afresh.
    for (QScrollBar* bar : {ui->scrollArea->verticalScrollBar(), ui->scrollArea->horizontalScrollBar()}) {
        bar->style()->unpolish(bar);
        bar->style()->polish(bar);
    }
    // The settings list's own plain sheet is in the form: set here, on a list the form has already
    // polished, it would style every row again.
    ui->pushButton_2->setStyleSheet(
        QStringLiteral("QPushButton{border:0px;color: rgb(") + buttonColour +
        QStringLiteral(";);background-position:center;background-repeat:no-repeat;background-image: ") +
        StyleUrl(pictureDir + QStringLiteral("PariButton.png")) + QStringLiteral(";}"));
    // %1 is the text alignment: pushButton aligns left, the two other links align right, and
    // disabled links turn grey.
    const QString link = QStringLiteral("QPushButton{border:0px;background: transparent;color: rgb(") + labelColour +
                         QStringLiteral(";);text-align:%1;padding-right:1px;}QPushButton:disabled{color: rgb(90, "
                                        "90, 90);}");
    ui->pushButton->setStyleSheet(link.arg(QStringLiteral("left")));
    ui->pushButton_3->setStyleSheet(link.arg(QStringLiteral("right")));
    ui->pushButton_4->setStyleSheet(link.arg(QStringLiteral("right")));
    const QString title = QStringLiteral("QToolButton{border-image: ") +
                          StyleUrl(pictureDir + QStringLiteral("Title.png")) + QStringLiteral(";}");
    for (QToolButton* b : {ui->TitleButton_2, ui->TitleButton_3, ui->TitleButton_4, ui->TitleButton_5,
                           ui->TitleButton_6, ui->TitleButton_7, ui->TitleButton_8})
        b->setStyleSheet(title);
    ui->toolButton->setStyleSheet(QStringLiteral("QToolButton{border:0px;border-image: ") +
                                  StyleUrl(pictureDir + QStringLiteral("Mouse.png")) + QStringLiteral(";}"));

    const QString comboText = OptionColour(QStringLiteral("ComboxTextColor"));
    const QString comboBack = OptionColour(QStringLiteral("ComboxBackGroundColor"));
    const QString comboSelect = OptionColour(QStringLiteral("ComboxSelectColor"));
    ui->comboBox->setStyleSheet(
        QStringLiteral("QComboBox{border:1px solid gray;color: rgb(") + comboText +
        QStringLiteral(";);padding-left:8px;border-image: ") +
        StyleUrl(pictureDir + QStringLiteral("ComboboxBack.png")) +
        QStringLiteral(";}QComboBox:disabled{color: rgb(63, 63, 63);}"
                       "QComboBox::drop-down{border:0px;border-radius:5px;background-color: rgb(") +
        comboBack + QStringLiteral(";);}QComboBox::down-arrow{image: ") +
        StyleUrl(pictureDir + QStringLiteral("Menu.png")) +
        QStringLiteral(";right:8px;}QComboBox::down-arrow:on{image: ") +
        StyleUrl(pictureDir + QStringLiteral("MenuClicked.png")) +
        QStringLiteral(";}QComboBox QAbstractItemView{border:1px solid gray;color: rgb(") + comboText +
        QStringLiteral(";);selection-background-color: rgb(") + comboSelect +
        QStringLiteral(";);}QComboBox QAbstractItemView::item{height:25px;}"));
    // Laid out, the list shapes every language's name in its own script: that waits until it opens.
    auto* view = new QListView;
    view->setStyleSheet(QStringLiteral("QListView::item:selected,QListView::item:hover{background-color: rgb(") +
                        comboSelect + QStringLiteral(";);}"));
    ui->comboBox->SetListOnFirstOpen(view, pictureDir + QStringLiteral("ComboboxTextBack.png"));
    ui->comboBox->setMaxVisibleItems(5);

    const QString box = QStringLiteral("QCheckBox{color: rgb(255, 255, 255);}QCheckBox::indicator:unchecked{image: ") +
                        StyleUrl(pictureDir + QStringLiteral("CheckBox.png")) +
                        QStringLiteral(";}QCheckBox::indicator:checked{image: ") +
                        StyleUrl(pictureDir + QStringLiteral("CheckBoxChecked.png")) + QStringLiteral(";}");
    ui->checkBox->setStyleSheet(box);
    ui->checkBox_2->setStyleSheet(box);
    const QString ledBox = QStringLiteral("QCheckBox{color: rgb(") + labelColour +
                           QStringLiteral(";);}QCheckBox::indicator:checked{image: ") +
                           StyleUrl(pictureDir + QStringLiteral("CheckBoxCheck.png")) +
                           QStringLiteral(";}QCheckBox::indicator:unchecked{image: ") +
                           StyleUrl(pictureDir + QStringLiteral("CheckBox2.png")) + QStringLiteral(";}");
    // The LED-mode boxes use their own ticked and unticked pictures and the label colour, unlike
    // the white autostart and long-range boxes.
    for (QCheckBox* b : {ui->ReUntil, ui->ReUntil_2, ui->ReUntil_3})
        b->setStyleSheet(ledBox);
    const QString caption = QStringLiteral("QTextEdit{border:0px;background: transparent;color: rgb(") + labelColour +
                            QStringLiteral(";);}");
    for (QTextEdit* edit : {ui->textEdit, ui->textEdit_2, ui->textEdit_3, ui->textEdit_4})
        edit->setStyleSheet(caption);
    const QString marker = QStringLiteral("QToolButton{border:0px;color: rgb(255,106,0);background-position:center;"
                                          "background-repeat:no-repeat;background-image: ") +
                           StyleUrl(pictureDir + QStringLiteral("Picture.png")) + QStringLiteral(";}");
    ui->toolButton_2->setStyleSheet(marker);
    ui->toolButton_3->setStyleSheet(marker);
    // The receive button starts in its plain Confirm style until a version check finds an update.
    setReceiveStyle(false);
}

void FormSetting::showLongRange(bool show)
{
    // The long-range title, label, check box and caption show and hide together.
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

void FormSetting::applyLayout(bool tall)
{
    tallLayout = tall;
    // Tall adds 170 pixels for the LED section. With layoutOffset 80, the scroll content is 880 by
    // 860 when tall or 880 by 710 when short, and pushButton_3 sits at y 790 or 620.
    const int extra = tall ? 170 : 0;
    const int x = CurrentProduct().settingsLabelX;
    ui->pushButton_4->resize(CurrentProduct().settingsLabelWidth, ui->pushButton_4->height());
    ui->scrollAreaWidgetContents->setFixedSize(880, layoutOffset + (tall ? 780 : 630));
    ui->pushButton_3->move(ui->pushButton_3->x(), layoutOffset + 540 + extra);
    // pushButton_4 takes the product's x and width, at y 640 when short or 810 when tall.
    ui->pushButton_4->move(x, layoutOffset + 560 + extra);
}

// The model's Adveanced list is indexed by feature: item 0 is read for long range and item 1 for
// the receiver LED, and "-1" means the feature is absent.
QString FormSetting::advancedItem(int item) const
{
    const QString group = ModelGroup(GetCurrentDevice().driveIndex);
    const QStringList list = ConfigIni::Instance()->GetList(group, QStringLiteral("Adveanced"));
    // A model without the list offers neither feature.
    return item < list.size() ? list.at(item).trimmed() : QStringLiteral("-1");
}

// ---------------------------------------------------------------------------------------------
// Language

void FormSetting::on_comboBox_activated(int index)
{
    // kept is false when Macro.ini could not be written.
    const bool kept =
        MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"), QString::number(index));
    // The language changes for this session either way; the user learns that the next start forgets it.
    CurrentLanguage = index;
    PostMsg* hub = PostMsg::GetInstance();
    hub->PostSigAllLanguage(index);
    hub->PostSigLanguageSameA(index);
    // Only a failed save shows notice 45, in the newly chosen language.
    if (!kept)
        showNotice(LanguageTextOr(FormSettingTexts, index, LanguageFailedText, QString()));
}

void FormSetting::SlotLanguageSameB(int index)
{
    // The combo box's signals are blocked so an index set from elsewhere triggers none of its
    // handlers.
    const QSignalBlocker blocker(ui->comboBox);
    ui->comboBox->setCurrentIndex(index);
}

void FormSetting::SlotAllLanguage(int index)
{
    QFont font(QStringLiteral("微软雅黑"), 10);
    // The first call keeps 10 points, and later calls divide by the DPI scale: at 144 DPI the font
    // becomes 10 / 1.5 = 6.67 points. A DPI of 0 or less keeps 10.
    if (firstLanguageDone) {
        const double dpi = platform::logicalDpiX();
        if (dpi > 0)
            font.setPointSizeF(10.0 / (dpi / 96.0));
    }
    ui->Receive_2->setFont(font);
    firstLanguageDone = 1;

    struct Row
    {
        int label5X, receiveX, receiveY, label7X;
    };
    // Languages 0 to 4 each place the version labels and the receive button; any other index keeps
    // this row, the only one with the button at y 155.
    Row row{235, 285, 155, 235};
    switch (index) {
    case 0:
        row = {200, 280, 170, 200};
        break;
    case 1:
        row = {150, 280, 170, 150};
        break;
    case 2:
        row = {150, 330, 170, 150};
        break;
    case 3:
        row = {170, 280, 170, 170};
        break;
    case 4:
        row = {280, 330, 170, 280};
        break;
    default:
        break;
    }
    ui->label_5->move(row.label5X, 155);
    ui->Receive_2->move(row.receiveX, row.receiveY);
    ui->label_7->move(row.label7X, 185);
    ui->toolButton_2->move(460, 160);
    ui->toolButton_3->move(460, 190);

    // Languages 1 and 2 take items 0 and 2 of the first EnglishTexts row for the label and web
    // buttons, and every other language takes items 1 and 3.
    const bool chinese = index == 1 || index == 2;
    ui->pushButton_4->setText(LanguageTextOr(EnglishTexts, 0, chinese ? 0 : 1, ui->pushButton_4->text()));
    ui->pushButton_3->setText(LanguageTextOr(EnglishTexts, 0, chinese ? 2 : 3, ui->pushButton_3->text()));
    // Refit after the web text changes, since the button's width follows its text.
    fitWebButton();

    const LanguageTable& t = FormSettingTexts;
    QString version;
    // Each "1.2" in item 0 is turned into "1.3" and the result is stored back into the table, so
    // later readers of item 0 see the same text. Without the item, the label keeps its text.
    if (LanguageText(t, index, 0, &version)) {
        version.replace(QStringLiteral("1.2"), QStringLiteral("1.3"));
        if (index >= 0 && index < FormSettingTexts.size() && !FormSettingTexts[index].isEmpty())
            FormSettingTexts[index][0] = version;
        ui->label->setText(version);
    }
    ui->label_2->setText(LanguageTextOr(t, index, 1, ui->label_2->text()));
    ui->label_3->setText(LanguageTextOr(t, index, 2, ui->label_3->text()));
    ui->label_4->setText(LanguageTextOr(t, index, 3, ui->label_4->text()));
    ui->label_6->setText(LanguageTextOr(t, index, 4, ui->label_6->text()));
    ui->label_8->setText(LanguageTextOr(t, index, 5, ui->label_8->text()));
    ui->pushButton_2->setText(LanguageTextOr(t, index, 6, ui->pushButton_2->text()));
    // Texts like this are kept in members as well as shown, because SetVer, openUpdateDialog and
    // updateText reuse them. Each keeps its old value when the language lacks the item.
    receiveText = LanguageTextOr(t, index, ReceivePosition, receiveText);
    ui->Receive_2->setText(receiveText);
    ui->label_9->setText(LanguageTextOr(t, index, 9, ui->label_9->text()));
    ui->label_10->setText(LanguageTextOr(t, index, 10, ui->label_10->text()));
    ui->pushButton->setText(LanguageTextOr(t, index, 11, ui->pushButton->text()));
    ui->label_11->setText(LanguageTextOr(t, index, 12, ui->label_11->text()));
    ui->textEdit->setText(LanguageTextOr(t, index, 13, ui->textEdit->toPlainText()));
    WiredModeText = LanguageTextOr(t, index, WiredModePosition, WiredModeText);
    noDeviceText = LanguageTextOr(t, index, 15, noDeviceText);
    ui->NewLabel->setText(LanguageTextOr(t, index, 16, ui->NewLabel->toPlainText()));
    sameDeviceText = LanguageTextOr(t, index, 17, sameDeviceText);
    verNewText = LanguageTextOr(t, index, 18, verNewText);
    ui->label_14->setText(LanguageTextOr(t, index, 19, ui->label_14->text()));
    ui->textEdit_2->setText(LanguageTextOr(t, index, 20, ui->textEdit_2->toPlainText()));
    ui->textEdit_3->setText(LanguageTextOr(t, index, 21, ui->textEdit_3->toPlainText()));
    ui->textEdit_4->setText(LanguageTextOr(t, index, 22, ui->textEdit_4->toPlainText()));
    noReceiverText = LanguageTextOr(t, index, 23, noReceiverText);
    noUsbText = LanguageTextOr(t, index, 24, noUsbText);
    errorText = LanguageTextOr(t, index, 25, errorText);
    multiMouseText = LanguageTextOr(t, index, 26, multiMouseText);
    multiDongleText = LanguageTextOr(t, index, 27, multiDongleText);
    // Items 28 to 38 name the eleven light-off times, entries 0 to 10 of frameClose; a missing
    // item leaves its entry as it was.
    for (int item = 0; item <= 10; ++item) {
        QString text;
        if (LanguageText(t, index, 28 + item, &text))
            ui->frameClose->SetItemText(item, text);
    }
    ui->label_12->setText(LanguageTextOr(t, index, 39, ui->label_12->text()));
    ui->label_13->setText(LanguageTextOr(t, index, 40, ui->label_13->text()));
}

// ---------------------------------------------------------------------------------------------
// Version labels

void FormSetting::SlotLabelText(int index, QString text)
{
    // Index 0 is the receiver version, also stored as usbVersion of the current device, and index
    // 1 is the mouse version. Any other index is ignored.
    if (index == 0) {
        ui->label_5->setText(text);
        DeviceAllInfo device = GetCurrentDevice();
        device.usbVersion = text;
        SetCurrentDevice(device);
    } else if (index == 1) {
        ui->label_7->setText(text);
        UpdateCurrentDeviceMouseVersion(text);
    }
}

void FormSetting::SlotLabelTextB(QString version, QString flag)
{
    ui->label_5->setText(version);
    // Only the exact string "true" switches the button to the update-waiting style.
    setReceiveStyle(flag == QLatin1String("true"));
}

void FormSetting::setReceiveStyle(bool updateAvailable)
{
    // An available update shows the WaitUpdate picture with its hover picture; otherwise the plain
    // Confirm picture is shown.
    if (updateAvailable) {
        ui->Receive_2->setStyleSheet(
            QStringLiteral(
                "QToolButton{border:0px;background-position:center;background-repeat:no-repeat;color: rgb(") +
            buttonColour + QStringLiteral(";);background-image: ") +
            StyleUrl(pictureDir + QStringLiteral("WaitUpdate.png")) +
            QStringLiteral(";}QToolButton::hover{background-image: ") +
            StyleUrl(pictureDir + QStringLiteral("WaitUpdateHover.png")) + QStringLiteral(";}"));
    } else {
        ui->Receive_2->setStyleSheet(
            QStringLiteral(
                "QToolButton{border:0px;background-position:center;background-repeat:no-repeat;color: rgb(") +
            buttonColour + QStringLiteral(";);border-image: ") + StyleUrl(pictureDir + QStringLiteral("Confirm.png")) +
            QStringLiteral(";}"));
    }
}

void FormSetting::fitWebButton()
{
    // A longer address grows to the left; the right edge stays where the form puts it.
    const int right = 610 + 251;
    // The width is at least 251 pixels, or the text width plus 12: text 300 pixels wide gives
    // width 312 and left edge 861 - 312 = 549.
    const int width = qMax(251, ui->pushButton_3->fontMetrics().horizontalAdvance(ui->pushButton_3->text()) + 12);
    ui->pushButton_3->setGeometry(right - width, ui->pushButton_3->y(), width, ui->pushButton_3->height());
}

void FormSetting::SlotScroolChange(int value)
{
    // Scroll value 0 puts the label 10 pixels below its stored position, and each scroll step
    // moves it down by the same amount.
    ui->label->move(versionLabelPos.x(), versionLabelPos.y() + value + 10);
}

void FormSetting::on_pushButton_3_clicked()
{
    platform::desktop::openWebAddress(ui->pushButton_3->text());
}

void FormSetting::on_checkBox_2_clicked(bool ticked)
{
    // Clicks do nothing here; the write happens in on_checkBox_2_toggled.
    Q_UNUSED(ticked)
}

// ---------------------------------------------------------------------------------------------
// Device options

bool FormSetting::hasReceiverLed(const DeviceAllInfo& device) const
{
    // The LED section needs item 1 in the model's list, a wireless link and receiver type 1.
    return advancedItem(1) != QLatin1String("-1") && !device.wired && device.receiverType == 1;
}

void FormSetting::SlotRGBValue(DongleRGB* rgb)
{
    // A null report keeps the last copy and ticks no box.
    if (rgb)
        lastReceiverLed = *rgb;
    const DeviceAllInfo device = GetCurrentDevice();
    if (!hasReceiverLed(device))
        return;
    showReceiverLed(true);
    // Remembered so SlotForm keeps the section only for this device.
    ledSectionDevice = device.devicePath;
    // Mode 1, 2 or 3 ticks the matching box; anything else leaves the boxes as they are.
    switch (rgb ? rgb->dongleLedMode : 0) {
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
    // The tall layout makes room for the section just shown.
    applyLayout(true);
}

void FormSetting::ledModeToggled(bool ticked, int mode)
{
    if (!DeviceSyncEnabled)
        return;
    const QByteArray path = GetCurrentDevicePath();
    if (UsbFinderC_GetDeviceOnLine(path.constData())) {
        // In the exclusive group the box that loses its tick also reports, with ticked false; only
        // the newly ticked box writes.
        if (!ticked)
            return;
        const uint8_t kept = CurrentDongleRGB->dongleLedMode;
        // The mode goes into the shared receiver record before sending and is restored if the send
        // fails, so the record keeps matching what the receiver holds.
        CurrentDongleRGB->dongleLedMode = uint8_t(mode);
        if (UsbFinderC_Set4KDongleRGB(path.constData(), CurrentDongleRGB))
            return;
        CurrentDongleRGB->dongleLedMode = kept;
    }
    // Reached when the device is offline or the send failed.
    PostMsg::GetInstance()->PostSigMouseOffLineo(0);
    // Not written: once the click is through, the boxes show the mode the receiver keeps.
    QTimer::singleShot(0, this, [this] { showLedMode(CurrentDongleRGB->dongleLedMode); });
}

void FormSetting::showLedMode(int mode)
{
    QCheckBox* const boxes[3] = {ui->ReUntil, ui->ReUntil_2, ui->ReUntil_3};
    // Modes outside 1 to 3, or a box already ticked, change nothing; mode 2 ticks ReUntil_2.
    if (mode < 1 || mode > 3 || boxes[mode - 1]->isChecked())
        return;
    // All three boxes are blocked because ticking one makes the group untick another, and either
    // toggle would reach ledModeToggled and write again.
    const QSignalBlocker one(boxes[0]);
    const QSignalBlocker two(boxes[1]);
    const QSignalBlocker three(boxes[2]);
    boxes[mode - 1]->setChecked(true);
}

void FormSetting::on_ReUntil_toggled(bool ticked)
{
    ledModeToggled(ticked, 1);
}

void FormSetting::on_ReUntil_2_toggled(bool ticked)
{
    ledModeToggled(ticked, 2);
}

void FormSetting::on_ReUntil_3_toggled(bool ticked)
{
    ledModeToggled(ticked, 3);
}

void FormSetting::SlotLongRangeMode(bool on)
{
    // Models without item 0 keep the section hidden whatever the device reports.
    if (advancedItem(0) == QLatin1String("-1"))
        return;
    showLongRange(true);
    ui->checkBox_2->setChecked(on);
}

void FormSetting::on_checkBox_2_toggled(bool ticked)
{
    if (!DeviceSyncEnabled)
        return;
    const QByteArray path = GetCurrentDevicePath();
    // Success needs the device online and the write accepted; the box then already shows the new
    // state.
    if (UsbFinderC_GetDeviceOnLine(path.constData()) && UsbFinderC_SetLongRangeMode(path.constData(), ticked ? 1 : 0))
        return;
    PostMsg::GetInstance()->PostSigMouseOffLineo(0);
    // Not written: the box goes back to what the receiver keeps.
    const QSignalBlocker blocker(ui->checkBox_2);
    ui->checkBox_2->setChecked(!ticked);
}

void FormSetting::SlotForm()
{
    const DeviceAllInfo device = GetCurrentDevice();
    // Shown when the model offers long range, then hidden again for a wired link.
    showLongRange(advancedItem(0) != QLatin1String("-1"));
    if (device.wired)
        showLongRange(false);
    // A full read reports the receiver's LED mode before this signal: the section it showed for this
    // device stays. Any other device's section goes; it comes back with that receiver's own report.
    const bool led = hasReceiverLed(device) && !ledSectionDevice.isEmpty() && ledSectionDevice == device.devicePath;
    showReceiverLed(led);
    if (!led)
        ledSectionDevice.clear();
    // The layout is tall only while the LED section stays.
    applyLayout(led);
}

void FormSetting::SlotFormB()
{
    // This slot forgets which device showed the LED section, and the section always ends hidden.
    // Long range is hidden only for a model without it or a wired link; otherwise it is left as it
    // was.
    ledSectionDevice.clear();
    if (advancedItem(1) == QLatin1String("-1"))
        showReceiverLed(false);
    if (advancedItem(0) == QLatin1String("-1"))
        showLongRange(false);
    if (GetCurrentDevice().wired)
        showLongRange(false);
    showReceiverLed(false);
    applyLayout(false);
}

void FormSetting::SlotFormResetForm()
{
    ledSectionDevice.clear();
    // Everything device-specific goes: both sections, the long-range tick and the light-off
    // choice.
    showLongRange(false);
    showReceiverLed(false);
    {
        const QSignalBlocker blocker(ui->checkBox_2); // showing is not writing
        ui->checkBox_2->setChecked(false);
    }
    ui->frameClose->ClearIndex();
    applyLayout(false);
}

void FormSetting::SlotLightToFrom(int seconds)
{
    // These are the seconds of the eleven light-off items: 10 and 30 seconds, then 1 to 40
    // minutes. 300 selects item 3, and a value not in the table leaves the selection unchanged.
    static const int table[] = {10, 30, 60, 300, 600, 900, 1200, 1500, 1800, 2100, 2400};
    for (int item = 0; item < int(sizeof(table) / sizeof(table[0])); ++item) {
        if (table[item] == seconds) {
            ui->frameClose->SetIndex(item);
            return;
        }
    }
}

void FormSetting::on_checkBox_clicked(bool ticked)
{
    const QString executable = CurrentProduct().executable;
    MacroIni* options = MacroIni::Instance();
    const QString group = QStringLiteral("AutoStart");
    const QString key = QStringLiteral("Enable");
    const QString before = options->GetValue(group, key);
    // Macro.ini is written first, and only after that is the desktop entry added or removed.
    bool done = options->SetValue(group, key, ticked ? QStringLiteral("1") : QStringLiteral("0"));
    if (done) {
        done = ticked ? platform::desktop::enableAutostart(executable, QCoreApplication::applicationFilePath())
                      : platform::desktop::disableAutostart(executable);
        // Macro.ini goes on saying what is in effect when the entry could not follow.
        if (!done)
            options->SetValue(group, key, before);
    }
    // Any failure, of the ini or of the desktop entry, puts the box back without re-emitting and
    // shows notice 44.
    if (done)
        return;
    {
        const QSignalBlocker blocker(ui->checkBox);
        ui->checkBox->setChecked(!ticked);
    }
    showNotice(LanguageTextOr(FormSettingTexts, CurrentLanguage, AutoStartFailedText, QString()));
}

void FormSetting::on_pushButton_2_clicked()
{
    Match dialog(nullptr);
    dialog.PreparePairing();
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    // The dialog is centred over this form, then moved 70 pixels left and 30 up; exec blocks until
    // it closes.
    dialog.move(corner.x() + (width() - dialog.width()) / 2 - 70, corner.y() + (height() - dialog.height()) / 2 - 30);
    dialog.exec();
    // After pairing, the hot-plug watch and the report server for the current device path start
    // again.
    StartUsbChanged(OnMainPageHotPlug, 600);
    const QByteArray path = GetCurrentDevicePath();
    UsbServerC_Start(path.constData(), path.constData(), OnDeviceReport);
}

void FormSetting::on_pushButton_clicked()
{
    platform::desktop::openMouseSettings();
}

// ---------------------------------------------------------------------------------------------
// Firmware update

void FormSetting::currentVersions(QString* receiverText, QString* mouseText, int* receiverClass) const
{
    const DeviceAllInfo device = GetCurrentDevice();
    // A paired receiver is looked up only when the main page lists exactly two devices.
    const DeviceAllInfo* receiver = MainPageDeviceList.size() == 2 ? PairedReceiverOf(MainPageDeviceList) : nullptr;
    // Offline gives the stored receiver version and no mouse version, and wireless gives both
    // versions from the device. Wired gives the mouse version from the device and the receiver
    // version from the paired receiver, or an empty text.
    if (!device.online) {
        *receiverText = device.usbVersion;
        mouseText->clear();
    } else if (!device.wired) {
        *receiverText = device.usbVersion;
        *mouseText = device.mouseVersion;
    } else {
        *mouseText = device.mouseVersion;
        *receiverText = receiver ? receiver->usbVersion : QString();
    }
    // A wired link with no paired receiver falls back to class 0.
    if (!device.wired)
        *receiverClass = ReceiverClassOf(device.receiverType);
    else
        *receiverClass = receiver ? ReceiverClassOf(receiver->receiverType) : 0;
}

void FormSetting::SetVer(int code)
{
    switch (code) {
    case 0:
    case 5: {
        // Code 5 first does what code 4 does, then shows the versions without looking for an
        // update, since only code 0 looks.
        if (code == 5)
            SetVer(4);
        QString receiverText, mouseText;
        int receiverClass = 0;
        currentVersions(&receiverText, &mouseText, &receiverClass);
        // While a run flashes, its own flags decide what follows; a report must not reopen the dialog.
        if (code == 0 && !UpgradeBusy && QFileInfo(FirmwareImageFolder()).isDir()) {
            MouseUpdateAvailable = IsFirmwareUpdateAvailable(MouseImageKind, mouseText, receiverClass);
            ReceiverUpdateAvailable = IsFirmwareUpdateAvailable(ReceiverImageKind, receiverText, receiverClass);
            const bool available = MouseUpdateAvailable || ReceiverUpdateAvailable;
            // SlotUpdateFrame receives this signal and opens or closes the dialog from it.
            PostMsg::GetInstance()->PostSigUpdateFrame(available);
            setReceiveStyle(available);
        }
        ui->label_5->setText(receiverText);
        ui->label_7->setText(mouseText);
        break;
    }
    case 1:
        // Codes 1 and 2 hide the receiver and mouse markers, and 3 restores the receive text. Code
        // 4 also hides both markers and forgets the runs, 6 clears both version labels, and any
        // other code does nothing.
        ui->toolButton_2->hide();
        break;
    case 2:
        ui->toolButton_3->hide();
        break;
    case 3:
        ui->Receive_2->setText(receiveText);
        break;
    case 4:
        ui->Receive_2->setText(receiveText);
        ui->toolButton_2->hide();
        ui->toolButton_3->hide();
        updateRun.forgetRuns();
        break;
    case 6:
        ui->label_5->clear();
        ui->label_7->clear();
        break;
    default:
        break;
    }
}

void FormSetting::SetVerText()
{
    ui->Receive_2->setText(verNewText);
}

void FormSetting::SlotUpdateFrame(bool show)
{
    // The mouse's version report may come after the run has ended: it must not close or reset the window
    // that shows the run's result.
    if (UpgradeBusy || RepairDialog->ShowsUpgradeRun())
        return;
    // true opens the dialog and false closes it.
    if (show)
        openUpdateDialog();
    else
        RepairDialog->close();
}

void FormSetting::on_Receive_2_clicked()
{
    openUpdateDialog();
}

void FormSetting::openUpdateDialog()
{
    // A button already showing the up-to-date text opens nothing.
    if (ui->Receive_2->text() == verNewText)
        return;
    // Cleared first, so isReceiverUpToDate below reads what this call's check left.
    updateRun.clearReceiverUpToDate();
    // The dialog is placed 75 pixels left of and 65 above this form, the same as the warning box.
    MoveOverOpener(RepairDialog, this, QPoint(-75, -65));
    RepairDialog->setModal(true);
    RepairDialog->ResetUpgradeState();
    // A passing check shows the dialog in its ready state. Otherwise an up-to-date receiver only
    // changes the button text, and in any other case the dialog shows in the state
    // ResetUpgradeState left.
    if (ChechIsUpDate()) {
        RepairDialog->ShowReadyState();
        RepairDialog->show();
    } else if (updateRun.isReceiverUpToDate()) {
        ui->Receive_2->setText(verNewText);
    } else {
        RepairDialog->show();
    }
}

void FormSetting::SlotCheckUpdate()
{
    // This only moves the dialog to its ready state when a check passes; it never opens it.
    if (ChechIsUpDate())
        RepairDialog->ShowReadyState();
}

bool FormSetting::ChechIsUpDate()
{
    return updateRun.check();
}

void FormSetting::on_Start()
{
    // The start, continue, step and finish handlers here hand over to updateRun unchanged.
    updateRun.start();
}

void FormSetting::on_Receive_clicked()
{
    updateRun.startReceiver();
}

void FormSetting::on_Mouse_clicked()
{
    updateRun.startMouse();
}

void FormSetting::SlotContinue(int value)
{
    // The value carried by SigContinue is not used.
    Q_UNUSED(value)
    updateRun.continueRun();
}

void FormSetting::onDongleCheckTimer()
{
    // Each timeout passes the version label's current text, so the step sees the label as last
    // set.
    UpdateStep(ReceiverImageKind, ui->label_5->text());
}

void FormSetting::onMouseCheckTimer()
{
    UpdateStep(MouseImageKind, ui->label_7->text());
}

void FormSetting::UpdateStep(int kind, const QString& versionText)
{
    updateRun.step(kind, versionText);
}

void FormSetting::FinishReceiverUpdate()
{
    updateRun.finishReceiver();
}

void FormSetting::FinishMouseUpdate()
{
    updateRun.finishMouse();
}

QString FormSetting::updateText(UpdateMessage message) const
{
    // Each message maps to its translated text as last set by SlotAllLanguage.
    switch (message) {
    case UpdateMessage::NoDevice:
        return noDeviceText;
    case UpdateMessage::SameDevice:
        return sameDeviceText;
    case UpdateMessage::VerNew:
        return verNewText;
    case UpdateMessage::NoReceiver:
        return noReceiverText;
    case UpdateMessage::NoUsb:
        return noUsbText;
    case UpdateMessage::Error:
        return errorText;
    case UpdateMessage::MultiMouse:
        return multiMouseText;
    case UpdateMessage::MultiDongle:
        return multiDongleText;
    case UpdateMessage::WiredMode:
        return WiredModeText;
    }
    return QString();
}

QString FormSetting::receiverVersionText() const
{
    return ui->label_5->text();
}

QString FormSetting::mouseVersionText() const
{
    return ui->label_7->text();
}

void FormSetting::showTip(UpdateMessage message)
{
    RepairDialog->SetTipText(updateText(message));
    // The tip is set before the dialog changes to its idle state.
    RepairDialog->ShowIdleState();
}

void FormSetting::showBusy()
{
    RepairDialog->ShowBusyState();
}

void FormSetting::showWarning(UpdateMessage message)
{
    showNotice(updateText(message));
}

void FormSetting::showNotice(const QString& text)
{
    // The one warning box is reused: each notice replaces the last text and shows modal over this
    // form.
    MoveOverOpener(warningBox, this, QPoint(-75, -65));
    warningBox->setModal(true);
    warningBox->SetMessage(text);
    warningBox->show();
}

// The receiver kind selects toolButton_2, and every other kind selects toolButton_3.
void FormSetting::setMarkerVisible(int kind, bool visible)
{
    (kind == ReceiverImageKind ? ui->toolButton_2 : ui->toolButton_3)->setVisible(visible);
}

void FormSetting::showReceiveNormal()
{
    setReceiveStyle(false);
}

void FormSetting::showUpToDate()
{
    ui->Receive_2->setText(verNewText);
}

// The timer repeats at timing::UpdateStep until stopStepTimers; any kind other than the receiver's
// starts the mouse timer.
void FormSetting::startStepTimer(int kind)
{
    (kind == ReceiverImageKind ? ReceiverCheckTimer : MouseCheckTimer)->start(timing::UpdateStep.ms());
}

void FormSetting::stopStepTimers()
{
    ReceiverCheckTimer->stop();
    MouseCheckTimer->stop();
}
