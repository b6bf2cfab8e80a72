/*
 * Light-bar page for mode, brightness, speed, RGB colour with fourteen presets and a colour board,
 * a light-off-while-moving switch and an idle light-off time. A user change reaches the device
 * through a setter only while DeviceSyncEnabled is set, and most handlers also skip it while
 * LightPageRefreshing is set. Device data arrives through PostMsg signals into fill, which sets
 * that flag and blocks the colour and slider signals so the shown values are not written back.
 * Preset and board colours go through the spin boxes, whose valueChanged slots all end in
 * colourChanged.
 */
#include "pages/lighting/LampLight.h"
#include "ui_LampLight.h"

#include "app/LanguageTables.h"
#include "app/state/LightPageState.h"
#include "device/DeviceAllInfo.h"
#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "device/PostMsg.h"
#include "platform/hidusb/HIDUsb.h"
#include "widgets/FrameSkin.h"
#include "widgets/LightControls.h"
#include "widgets/StyleUrl.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace {

// idleLightOffTime (10-second units) of the eleven idle items.
constexpr int IdleCodes[11] = {1, 3, 6, 30, 60, 90, 120, 150, 180, 210, 240};

// Finds the item whose code times ten equals seconds: 600 s is code 60, item 4. Any other value,
// such as 450, gives -1.
int idleItemOf(int seconds)
{
    for (int i = 0; i < 11; ++i) {
        if (IdleCodes[i] * 10 == seconds)
            return i;
    }
    return -1;
}

} // namespace

LampLight::LampLight(QWidget* parent) : QWidget(parent), ui(new Ui::LampLight)
{
    ui->setupUi(this);
    pictureDir = QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/Light/");
    presetGroup = new QButtonGroup(this);
    presetGroup->setExclusive(true);
    ui->line->hide();
    ui->line_2->hide();
    // Only the layout: a page built while a mouse is connected must not switch its light bar off.
    layoutMode(ui->LightMod->currentIndex());
    applySkin();

    PostMsg* hub = PostMsg::GetInstance();
    connect(hub, &PostMsg::SigAllLanguage, this, &LampLight::SlotAllLanguage);
    SlotAllLanguage(CurrentLanguage);
    // Blocking: the emitting thread waits until the page has been filled.
    connect(hub, &PostMsg::SigUpDataLightLight, this, &LampLight::SlotUpDataLightUILight, Qt::BlockingQueuedConnection);
    // The same fill, but with the brightness and speed sliders disabled.
    connect(hub, &PostMsg::SigUpDataLightUIA, this, &LampLight::SlotUpDataLightUIA);
    connect(hub, &PostMsg::SigFormReset, this, &LampLight::SlotFormResetLight, Qt::BlockingQueuedConnection);
}

LampLight::~LampLight()
{
    delete ui;
}

void LampLight::applySkin()
{
    const QString& d = pictureDir;
    ui->LightMod->setStyleSheet(FrameComboStyle(d));
    SetFrameComboList(ui->LightMod, 5, d);
    const QString label = FrameLabelStyle();
    for (QWidget* w : QList<QWidget*>{ui->label, ui->label_2, ui->label_3, ui->label_4, ui->label_5, ui->label_6,
                                      ui->label_8, ui->label_13})
        w->setStyleSheet(label);
    const QString display = FrameDisplayStyle(QStringLiteral("LabelColor"), false);
    ui->LightSpinBox_2->setStyleSheet(display);
    ui->SpeedSpinBox_2->setStyleSheet(display);
    const QString box = LightColourBoxStyle();
    for (QWidget* w : QList<QWidget*>{ui->RSpinBox, ui->GSpinBox, ui->BSpinBox})
        w->setStyleSheet(box);
    const QString slider = LightSliderStyle(d + QStringLiteral("HuaKuai.png"), 0);
    ui->horizontalLight->setStyleSheet(slider);
    ui->horizontalSpeed->setStyleSheet(slider);
    // The switch shows Close.png when unchecked and Open.png when checked.
    ui->RippeControl->setStyleSheet(
        QStringLiteral("QToolButton{border:0px;color: rgb(255,255,255);background-image: ") +
        StyleUrl(d + QStringLiteral("Close.png")) +
        QStringLiteral(";background-position:center;background-repeat:no-"
                       "repeat;}QToolButton:checked{background-image: ") +
        StyleUrl(d + QStringLiteral("Open.png")) + QStringLiteral(";}"));
    ui->label_7->setStyleSheet(LightPictureStyle(QStringLiteral("QLabel"), d + QStringLiteral("ColorBoard.png")));
    for (QWidget* w : QList<QWidget*>{ui->ReduceR, ui->ReduceG, ui->ReduceB})
        w->setStyleSheet(LightPictureStyle(QStringLiteral("QToolButton"), d + QStringLiteral("Reduce.png")));
    for (QWidget* w : QList<QWidget*>{ui->AddR, ui->AddG, ui->AddB})
        w->setStyleSheet(LightPictureStyle(QStringLiteral("QToolButton"), d + QStringLiteral("Add.png")));
    ui->labelPreView->setStyleSheet(
        LightPictureStyle(QStringLiteral("QLabel"), d + QStringLiteral("PreviewColor.png")));
    // The fourteen preset buttons are found by name, toolButtonColorA to toolButtonColorN, each
    // skinned with the matching ColorA.png to ColorN.png.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMN");
    for (const QChar letter : letters) {
        auto* button = findChild<QWidget*>(QStringLiteral("toolButtonColor") + letter);
        button->setStyleSheet(LightPictureStyle(QStringLiteral("QToolButton"),
                                                d + QStringLiteral("Color") + letter + QStringLiteral(".png")));
    }
}

void LampLight::AddColorButtonsToGroup()
{
    const QString letters = QStringLiteral("ABCDEFGHIJKLMN");
    for (const QChar letter : letters)
        presetGroup->addButton(findChild<QAbstractButton*>(QStringLiteral("toolButtonColor") + letter));
}

// True only when sync is on, the current device is not online and no refresh is running; then the
// offline signal is posted and the caller drops its change. Otherwise the change goes ahead.
bool LampLight::stopWhenOffline()
{
    if (!DeviceSyncEnabled)
        return false;
    const QByteArray path = GetCurrentDevicePath();
    if (UsbFinderC_GetDeviceOnLine(path.constData()) || LightPageRefreshing)
        return false;
    PostMsg::GetInstance()->PostSigMouseOffLineo(0);
    return true;
}

void LampLight::layoutMode(int mode)
{
    // The brightness controls with their line and the speed controls with theirs are passed as two
    // groups, with the mode, to ShowLightModeControls.
    ShowLightModeControls(this, mode, {ui->horizontalLight, ui->LightSpinBox_2}, ui->line,
                          {ui->horizontalSpeed, ui->SpeedSpinBox_2}, ui->line_2);
}

// --- Colour

void LampLight::colourChanged()
{
    // Reads all three boxes, so any one change sends the whole colour; the preview follows even
    // when sync is off.
    const int r = ui->RSpinBox->value();
    const int g = ui->GSpinBox->value();
    const int b = ui->BSpinBox->value();
    ui->labelPreView->setStyleSheet(LightPreviewStyle(r, g, b));
    if (DeviceSyncEnabled)
        SetLightColor(r, g, b);
}

// No LightPageRefreshing check on the colour path: fill blocks the boxes' signals instead.
void LampLight::on_RSpinBox_valueChanged(int)
{
    colourChanged();
}
void LampLight::on_GSpinBox_valueChanged(int)
{
    colourChanged();
}
void LampLight::on_BSpinBox_valueChanged(int)
{
    colourChanged();
}

void LampLight::on_AddR_clicked()
{
    // The offline check comes first; the step is made on the spin box, so its valueChanged slot
    // does the writing.
    if (!stopWhenOffline())
        StepColourBox(ui->RSpinBox, 1);
}
void LampLight::on_AddG_clicked()
{
    if (!stopWhenOffline())
        StepColourBox(ui->GSpinBox, 1);
}
void LampLight::on_AddB_clicked()
{
    if (!stopWhenOffline())
        StepColourBox(ui->BSpinBox, 1);
}
void LampLight::on_ReduceR_clicked()
{
    if (!stopWhenOffline())
        StepColourBox(ui->RSpinBox, -1);
}
void LampLight::on_ReduceG_clicked()
{
    if (!stopWhenOffline())
        StepColourBox(ui->GSpinBox, -1);
}
void LampLight::on_ReduceB_clicked()
{
    if (!stopWhenOffline())
        StepColourBox(ui->BSpinBox, -1);
}

void LampLight::applyPreset(int index)
{
    // Checked before any box changes, so nothing changes while the mouse is offline.
    if (stopWhenOffline())
        return;
    // One box after the other: each change runs its handler, so the mouse sees every step.
    ui->RSpinBox->setValue(LightPresets[index].red);
    ui->GSpinBox->setValue(LightPresets[index].green);
    ui->BSpinBox->setValue(LightPresets[index].blue);
}

// Preset buttons map in letter order to preset indices: A is 0, N is 13.
void LampLight::on_toolButtonColorA_clicked()
{
    applyPreset(0);
}
void LampLight::on_toolButtonColorB_clicked()
{
    applyPreset(1);
}
void LampLight::on_toolButtonColorC_clicked()
{
    applyPreset(2);
}
void LampLight::on_toolButtonColorD_clicked()
{
    applyPreset(3);
}
void LampLight::on_toolButtonColorE_clicked()
{
    applyPreset(4);
}
void LampLight::on_toolButtonColorF_clicked()
{
    applyPreset(5);
}
void LampLight::on_toolButtonColorG_clicked()
{
    applyPreset(6);
}
void LampLight::on_toolButtonColorH_clicked()
{
    applyPreset(7);
}
void LampLight::on_toolButtonColorI_clicked()
{
    applyPreset(8);
}
void LampLight::on_toolButtonColorJ_clicked()
{
    applyPreset(9);
}
void LampLight::on_toolButtonColorK_clicked()
{
    applyPreset(10);
}
void LampLight::on_toolButtonColorL_clicked()
{
    applyPreset(11);
}
void LampLight::on_toolButtonColorM_clicked()
{
    applyPreset(12);
}
void LampLight::on_toolButtonColorN_clicked()
{
    applyPreset(13);
}

// --- Brightness, speed, mode, switch, idle time

void LampLight::on_horizontalLight_valueChanged(int value)
{
    ui->LightSpinBox_2->setValue(value);
    // The slider runs from one, the device from zero: slider 10 sends 9; fill adds the one back.
    if (DeviceSyncEnabled && !LightPageRefreshing)
        SetLightBrightness(value - 1);
}

void LampLight::on_horizontalSpeed_valueChanged(int value)
{
    ui->SpeedSpinBox_2->setValue(value);
    // Same offset for speed: slider 8 sends 7.
    if (DeviceSyncEnabled && !LightPageRefreshing)
        SetLightSpeed(value - 1);
}

void LampLight::on_horizontalLight_sliderMoved(int position)
{
    // Keeps the display in step while the handle is dragged; nothing is written here.
    ui->LightSpinBox_2->setValue(position);
}

void LampLight::on_horizontalSpeed_sliderMoved(int position)
{
    ui->SpeedSpinBox_2->setValue(position);
}

// These slots do nothing; the display boxes and the mode list are handled by the slider and
// currentIndexChanged slots.
void LampLight::on_LightSpinBox_2_valueChanged(int) {}
void LampLight::on_SpeedSpinBox_2_valueChanged(int) {}
void LampLight::on_LightMod_editTextChanged(QString) {}
void LampLight::on_LightMod_activated(int) {}

void LampLight::on_StopCloseTime_activated(int index)
{
    // Items 0 to 10 only; item 3 sends code 30, that is 300 seconds.
    if (index < 0 || index >= 11)
        return;
    if (DeviceSyncEnabled && !LightPageRefreshing)
        SetIdleLightOffTime(IdleCodes[index]);
}

void LampLight::on_LightMod_currentIndexChanged(int index)
{
    if (DeviceSyncEnabled && !LightPageRefreshing)
        SetLightMode(index);
    // Layout runs even during a refresh, so fill lays the controls out for the mode it shows.
    layoutMode(index);
}

void LampLight::on_RippeControl_clicked(bool checked)
{
    if (DeviceSyncEnabled && !LightPageRefreshing)
        SetLightOffWhileMoving(checked ? 1 : 0);
}

uchar LampLight::ByteToQString(uchar value)
{
    return value;
}

// --- Device data

void LampLight::fill(const FlashDataMap& map, bool slidersEnabled)
{
    // slidersEnabled decides whether the user may move brightness and speed after this fill; the
    // two data signals differ only in it.
    ui->horizontalLight->setEnabled(slidersEnabled);
    ui->horizontalSpeed->setEnabled(slidersEnabled);
    // Set for the whole fill so handlers that are not blocked write nothing.
    LightPageRefreshing = true;
    const LedBarBlock& led = map.ledBar;
    // The device keeps the idle time in 10-second units: 60 becomes 600 seconds.
    const int seconds = map.idleLightOffTime * 10;
    {
        const QSignalBlocker b1(ui->horizontalLight), b2(ui->horizontalSpeed), b3(ui->RSpinBox), b4(ui->GSpinBox),
            b5(ui->BSpinBox);
        // Device values are zero-based and shown from one: brightness 9 shows as 10.
        ui->horizontalLight->setValue(led.lightBrightness + 1);
        ui->horizontalSpeed->setValue(led.lightSpeed + 1);
        ui->LightSpinBox_2->setValue(led.lightBrightness + 1);
        ui->SpeedSpinBox_2->setValue(led.lightSpeed + 1);
        ui->RSpinBox->setValue(led.lightRed);
        ui->GSpinBox->setValue(led.lightGreen);
        ui->BSpinBox->setValue(led.lightBlue);
        // The colour slots are blocked, so the preview is set here.
        ui->labelPreView->setStyleSheet(LightPreviewStyle(led.lightRed, led.lightGreen, led.lightBlue));
    }
    // Not blocked: the mode handler lays the controls out (and writes nothing while the flag is set).
    ui->LightMod->setCurrentIndex(led.lightEnabled != 0 ? led.lightMode : 0);
    // setChecked does not emit clicked, so on_RippeControl_clicked writes nothing.
    ui->RippeControl->setChecked(map.lightOffWhileMoving != 0);
    const int item = idleItemOf(seconds);
    // An idle time with no item leaves the shown one as it is.
    if (item >= 0)
        ui->frameClose->SetIndex(item);
    LightPageRefreshing = false;
}

void LampLight::SlotUpDataLightUILight(FlashDataMap map)
{
    fill(map, true);
}

void LampLight::SlotUpDataLightUIA(FlashDataMap map)
{
    fill(map, false);
}

void LampLight::SlotFormResetLight()
{
    // Defaults under the flag: mode 1, brightness 10 and speed 8 (9 and 7 on the device), switch
    // on, idle item 2, that is code 6 or 60 seconds. Slots that fire write nothing, and the colour
    // stays as it was.
    LightPageRefreshing = true;
    ui->LightMod->setCurrentIndex(1);
    ui->horizontalLight->setValue(10);
    ui->horizontalSpeed->setValue(8);
    ui->LightSpinBox_2->setValue(10);
    ui->SpeedSpinBox_2->setValue(8);
    ui->RippeControl->setChecked(true);
    ui->frameClose->SetIndex(2);
    LightPageRefreshing = false;
}

// --- Pointer, language

void LampLight::mousePressEvent(QMouseEvent* event)
{
    // Focus leaves the RGB boxes only on a click outside all three, and leaves each display box on
    // a click outside it.
    if (event->type() != QEvent::MouseButtonPress)
        return;
    const QPoint p = event->pos();
    if (!ui->RSpinBox->geometry().contains(p) && !ui->GSpinBox->geometry().contains(p) &&
        !ui->BSpinBox->geometry().contains(p)) {
        ui->RSpinBox->clearFocus();
        ui->GSpinBox->clearFocus();
        ui->BSpinBox->clearFocus();
        setFocus(Qt::OtherFocusReason);
    }
    for (QSpinBox* display : QList<QSpinBox*>{ui->LightSpinBox_2, ui->SpeedSpinBox_2}) {
        if (!display->geometry().contains(p)) {
            display->clearFocus();
            setFocus(Qt::OtherFocusReason);
        }
    }
    // Only a click on the colour board checks the device, so the offline signal is posted only for
    // board clicks.
    if (!ui->label_7->geometry().contains(p) || stopWhenOffline())
        return;
    int r = 0, g = 0, b = 0;
    // The click is mapped into the board's own coordinates; a point that gives no colour changes
    // nothing.
    if (!PickBoardColour(ui->label_7, ui->label_7->mapFrom(this, p), &r, &g, &b))
        return;
    // Each setValue runs its box's slot, so up to three colour writes follow one click.
    ui->RSpinBox->setValue(r);
    ui->GSpinBox->setValue(g);
    ui->BSpinBox->setValue(b);
    ui->labelPreView->setStyleSheet(LightPreviewStyle(r, g, b));
}

// Does nothing and does not pass the event to QWidget::changeEvent.
void LampLight::changeEvent(QEvent*) {}

void LampLight::SlotAllLanguage(int index)
{
    // The current text is the fallback for a position the table lacks.
    auto text = [index](int position, const QString& current) {
        return LanguageTextOr(LightTexts, index, position, current);
    };
    ui->label->setText(text(0, ui->label->text()));
    // Positions 1 to 6 are the six mode items; position 7 is not read.
    for (int i = 0; i < 6; ++i)
        ui->LightMod->setItemText(i, text(1 + i, ui->LightMod->itemText(i)));
    ui->label_2->setText(text(8, ui->label_2->text()));
    ui->label_3->setText(text(9, ui->label_3->text()));
    ui->label_4->setText(text(10, ui->label_4->text()));
    ui->label_5->setText(text(11, ui->label_5->text()));
    for (int i = 0; i < 11; ++i) {
        // Idle items use an empty fallback and are skipped when the table has no text for them.
        const QString item = LanguageTextOr(LightTexts, index, 12 + i, QString());
        if (!item.isEmpty())
            ui->frameClose->SetItemText(i, item);
    }
    ui->label_6->setText(text(23, ui->label_6->text()));
    ui->label_8->setText(text(24, ui->label_8->text()));
    ui->label_13->setText(text(25, ui->label_13->text()));
    ui->label_11->setText(text(26, ui->label_11->text()));
    ui->label_10->setText(text(27, ui->label_10->text()));
    ui->label_12->setText(text(28, ui->label_12->text()));
}
