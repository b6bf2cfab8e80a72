/*
 * Edits the DPI light's mode, speed and brightness with a list, two sliders and their value boxes.
 * A list change shows that mode's rows through lightrows::show and, when lightrows::mayWrite
 * allows, writes the mode. Each slider change copies its value into its box and writes the speed
 * or a brightness code. Brightness stays a step on the slider and becomes the device's code only
 * when it is written.
 */
#include "pages/sensor/SensorEffect.h"
#include "ui_SensorEffect.h"

#include "app/state/SensorPageState.h"
#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "pages/sensor/LightRows.h"
#include "widgets/FrameSkin.h"

#include <QSignalBlocker>

SensorEffect::SensorEffect(QWidget* parent) : QFrame(parent), ui(new Ui::SensorEffect)
{
    ui->setupUi(this);
    pictureDir = FramePictureDir(QStringLiteral("Sensor"));
    applySkin();
}

SensorEffect::~SensorEffect()
{
    delete ui;
}

void SensorEffect::applySkin()
{
    ClearFrameBorder(this);
    const QString label = FrameLabelStyle();
    ui->label->setStyleSheet(label);
    ui->label_14->setStyleSheet(label);
    ui->label_15->setStyleSheet(label);
    ui->Model->setStyleSheet(FrameComboStyle(pictureDir));
    const QString slider = FrameSliderStyle(pictureDir);
    ui->SpeedH->setStyleSheet(slider);
    ui->LightH->setStyleSheet(slider);
    const QString display = FrameDisplayStyle(QStringLiteral("LabelColor"), false);
    ui->SpeedSpinBox->setStyleSheet(display);
    ui->LightSpinBox->setStyleSheet(display);
    SetFrameComboList(ui->Model, ui->Model->maxVisibleItems(), pictureDir);
}

// Both conversions delegate to lightrows, whose brightnessCode the write path of both light forms
// also calls.
int SensorEffect::BrightnessCode(int step)
{
    return lightrows::brightnessCode(step);
}

int SensorEffect::BrightnessStep(int code)
{
    return lightrows::brightnessStep(code);
}

void SensorEffect::showRows(int mode)
{
    lightrows::show(mode, {ui->SpeedH, ui->SpeedSpinBox, ui->line, ui->LightH, ui->LightSpinBox, ui->line_2});
}

void SensorEffect::SetMode(int mode)
{
    // Only off, steady and breathing exist; another value would empty the list's current item.
    if (mode < 0 || mode >= ui->Model->count())
        return;
    ui->Model->setCurrentIndex(mode);
    // The blockers last only to the end of the method, so they mute slider signals during
    // showRows; the list's own change signal has already run by then.
    const QSignalBlocker speed(ui->SpeedH);
    const QSignalBlocker light(ui->LightH);
    showRows(mode);
}

void SensorEffect::ClearMode()
{
    ui->Model->setCurrentIndex(-1); // -1 writes nothing
    // The -1 above may have run showRows with -1; this puts the rows back to those of mode 0.
    showRows(0);
}

void SensorEffect::SetSpeed(int value)
{
    // An equal value emits no valueChanged, so nothing is written, and a value outside the
    // slider's range is clamped first.
    ui->SpeedH->setValue(value);
}

void SensorEffect::SetBrightness(int step)
{
    ui->LightH->setValue(step);
}

void SensorEffect::SetSlidersEnabled(bool on)
{
    ui->SpeedH->setEnabled(on);
    ui->LightH->setEnabled(on);
}

void SensorEffect::SetItemText(int index, QString text)
{
    ui->Model->setItemText(index, text);
}

void SensorEffect::SetTitle(QString text)
{
    ui->label->setText(text);
}

void SensorEffect::SetSpeedLabel(QString text)
{
    ui->label_14->setText(text);
}

void SensorEffect::SetBrightnessLabel(QString text)
{
    ui->label_15->setText(text);
}

void SensorEffect::SetModeEnabled(bool on)
{
    ui->Model->setEnabled(on);
}

void SensorEffect::on_Model_currentIndexChanged(int index)
{
    showRows(index);
    // An emptied list reports -1, which is no mode.
    if (index >= 0 && lightrows::mayWrite())
        SetDpiLightMode(index);
}

void SensorEffect::on_SpeedH_valueChanged(int value)
{
    ui->SpeedSpinBox->setValue(value);
    if (lightrows::mayWrite())
        SetDpiLightSpeed(value);
}

void SensorEffect::on_SpeedH_sliderMoved(int position)
{
    // Keeps the box in step while dragging, even when the slider is not tracking and valueChanged
    // waits for the release.
    ui->SpeedSpinBox->setValue(position);
}

void SensorEffect::on_LightH_valueChanged(int value)
{
    ui->LightSpinBox->setValue(value);
    // The slider holds steps; the device gets the code brightnessCode gives for that step.
    if (lightrows::mayWrite())
        SetDpiLightBrightness(lightrows::brightnessCode(value));
}

void SensorEffect::on_LightH_sliderMoved(int position)
{
    ui->LightSpinBox->setValue(position);
}
