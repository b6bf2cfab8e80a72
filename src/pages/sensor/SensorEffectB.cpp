/*
 * The same DPI light editor as SensorEffect, but the mode is picked from three exclusive check
 * boxes whose group ids are the mode numbers. SetMode and the other setters fill it without
 * writing, because checking a box from code emits no clicked. A user click goes through pickMode,
 * which shows that mode's rows and writes the mode when lightrows::mayWrite allows. The sliders
 * work as in SensorEffect: each change copies into its value box and writes the speed or a
 * brightness code.
 */
#include "pages/sensor/SensorEffectB.h"
#include "ui_SensorEffectB.h"

#include "device/ImageSetters.h"
#include "pages/sensor/LightRows.h"
#include "widgets/FrameSkin.h"

#include <QButtonGroup>
#include <QSignalBlocker>

SensorEffectB::SensorEffectB(QWidget* parent) : QFrame(parent), ui(new Ui::SensorEffectB)
{
    ui->setupUi(this);
    pictureDir = FramePictureDir(QStringLiteral("Sensor"));
    group = new QButtonGroup(this);
    group->setExclusive(true);
    // Ids follow the mode numbers, not the box names: MM3 is 0 (off), MM1 is 1 and MM2 is 2.
    // SetMode, SetItemText and the clicked slots all rely on this mapping.
    group->addButton(ui->MM3, 0);
    group->addButton(ui->MM1, 1);
    group->addButton(ui->MM2, 2);
    applySkin();
}

SensorEffectB::~SensorEffectB()
{
    delete ui;
}

void SensorEffectB::applySkin()
{
    ClearFrameBorder(this);
    const QString label = FrameLabelStyle();
    ui->label->setStyleSheet(label);
    ui->label_14->setStyleSheet(label);
    ui->label_15->setStyleSheet(label);
    const QString check = FrameCheckStyle(pictureDir);
    ui->MM1->setStyleSheet(check);
    ui->MM2->setStyleSheet(check);
    ui->MM3->setStyleSheet(check);
    const QString slider = FrameSliderStyle(pictureDir);
    ui->SpeedH->setStyleSheet(slider);
    ui->LightH->setStyleSheet(slider);
    const QString display = FrameDisplayStyle(QStringLiteral("LabelColor"), false);
    ui->SpeedSpinBox->setStyleSheet(display);
    ui->LightSpinBox->setStyleSheet(display);
}

void SensorEffectB::showRows(int mode)
{
    lightrows::show(mode, {ui->SpeedH, ui->SpeedSpinBox, ui->line, ui->LightH, ui->LightSpinBox, ui->line_2});
}

void SensorEffectB::SetMode(int mode)
{
    const QSignalBlocker speed(ui->SpeedH);
    const QSignalBlocker light(ui->LightH);
    // button returns null for an id outside 0 to 2, so no box changes, yet showRows still gets
    // that mode.
    if (QAbstractButton* box = group->button(mode))
        box->setChecked(true);
    showRows(mode);
}

void SensorEffectB::SetSpeed(int value)
{
    ui->SpeedH->setValue(value);
}

void SensorEffectB::SetBrightness(int step)
{
    ui->LightH->setValue(step);
}

void SensorEffectB::SetSlidersEnabled(bool on)
{
    ui->SpeedH->setEnabled(on);
    ui->LightH->setEnabled(on);
}

void SensorEffectB::SetItemText(int index, QString text)
{
    if (QAbstractButton* box = group->button(index))
        box->setText(text);
}

void SensorEffectB::SetTitle(QString text)
{
    ui->label->setText(text);
}

void SensorEffectB::SetSpeedLabel(QString text)
{
    ui->label_14->setText(text);
}

void SensorEffectB::SetBrightnessLabel(QString text)
{
    ui->label_15->setText(text);
}

void SensorEffectB::SetModeEnabled(bool on)
{
    ui->MM1->setEnabled(on);
    ui->MM2->setEnabled(on);
    ui->MM3->setEnabled(on);
}

void SensorEffectB::on_Model_currentIndexChanged(int index)
{
    showRows(index);
    if (index >= 0 && lightrows::mayWrite())
        SetDpiLightMode(index);
}

void SensorEffectB::on_SpeedH_valueChanged(int value)
{
    ui->SpeedSpinBox->setValue(value);
    if (lightrows::mayWrite())
        SetDpiLightSpeed(value);
}

void SensorEffectB::on_SpeedH_sliderMoved(int position)
{
    ui->SpeedSpinBox->setValue(position);
}

void SensorEffectB::on_LightH_valueChanged(int value)
{
    ui->LightSpinBox->setValue(value);
    if (lightrows::mayWrite())
        SetDpiLightBrightness(lightrows::brightnessCode(value));
}

void SensorEffectB::on_LightH_sliderMoved(int position)
{
    ui->LightSpinBox->setValue(position);
}

void SensorEffectB::pickMode(int mode, bool checked)
{
    // Only a true report acts. In an exclusive group, a click on the box that is already on still
    // reports true, so the same mode is written again.
    if (!checked)
        return;
    showRows(mode);
    if (lightrows::mayWrite())
        SetDpiLightMode(mode);
}

void SensorEffectB::on_MM3_clicked(bool checked)
{
    // MM3 is the off box, matching its id 0 in the group.
    pickMode(0, checked);
}

void SensorEffectB::on_MM1_clicked(bool checked)
{
    pickMode(1, checked);
}

void SensorEffectB::on_MM2_clicked(bool checked)
{
    pickMode(2, checked);
}
