/*
 * Pairs a slider with a spin box that mirrors it. SetValue moves the slider with its signals
 * blocked, so only the user's own moves reach the device write in the value-changed slot.
 */
#include "pages/sensor/DebouncetimeB.h"
#include "ui_DebouncetimeB.h"

#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "widgets/FrameSkin.h"

#include <QSignalBlocker>

DebouncetimeB::DebouncetimeB(QWidget* parent) : QFrame(parent), ui(new Ui::DebouncetimeB)
{
    ui->setupUi(this);
    pictureDir = FramePictureDir(QStringLiteral("Sensor"));
    applySkin();
}

DebouncetimeB::~DebouncetimeB()
{
    delete ui;
}

void DebouncetimeB::applySkin()
{
    ClearFrameBorder(this);
    ui->spinBoxA->setStyleSheet(FrameDisplayStyle(QStringLiteral("LinEditColorSecond")));
    ui->Debunce->setStyleSheet(FrameThinSliderStyle(pictureDir));
}

void DebouncetimeB::SetValue(int value)
{
    {
        // While the blocker lives, valueChanged is not emitted, so showing a value from the image
        // sends nothing. The spin box is then read back from the slider, so it shows the value
        // after the slider has clamped it to its range.
        const QSignalBlocker blocker(ui->Debunce);
        ui->Debunce->setValue(value);
    }
    ui->spinBoxA->setValue(ui->Debunce->value());
}

void DebouncetimeB::SetSuffix(QString suffix)
{
    ui->spinBoxA->setSuffix(suffix);
}

void DebouncetimeB::on_Debunce_sliderMoved(int position)
{
    ui->spinBoxA->setValue(position);
}

void DebouncetimeB::on_Debunce_valueChanged(int value)
{
    ui->spinBoxA->setValue(value);
    if (DeviceSyncEnabled)
        SetDebounceTime(value);
}
