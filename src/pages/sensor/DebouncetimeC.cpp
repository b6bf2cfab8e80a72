/*
 * Shows the debounce time in a spin box placed between two picture buttons. Each button click
 * steps the value by one and, while sync is enabled, writes the new value to the device. SetValue
 * only shows a value and never writes.
 */
#include "pages/sensor/DebouncetimeC.h"
#include "ui_DebouncetimeC.h"

#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "widgets/FrameSkin.h"
#include "widgets/StyleUrl.h"

namespace {
// The '#' selector scopes the rule to the widget with that object name, so other widgets do not
// pick it up.
QString pictureButtonStyle(const QString& name, const QString& picture)
{
    return QLatin1Char('#') + name + QStringLiteral("{background-image: ") + StyleUrl(picture) +
           QStringLiteral(";border:0px;background-position:center;background-repeat:no-repeat;}");
}
} // namespace

DebouncetimeC::DebouncetimeC(QWidget* parent) : QFrame(parent), ui(new Ui::DebouncetimeC)
{
    ui->setupUi(this);
    pictureDir = FramePictureDir(QStringLiteral("Sensor"));
    applySkin();
}

DebouncetimeC::~DebouncetimeC()
{
    delete ui;
}

void DebouncetimeC::applySkin()
{
    ClearFrameBorder(this);
    ui->spinBoxA->setStyleSheet(FrameDisplayStyle(QStringLiteral("LinEditColorSecond")));
    ui->AddLevelA->setStyleSheet(pictureButtonStyle(QStringLiteral("AddLevelA"), pictureDir + "Add.png"));
    ui->ReduceLevelA->setStyleSheet(pictureButtonStyle(QStringLiteral("ReduceLevelA"), pictureDir + "Reduce.png"));
}

void DebouncetimeC::SetValue(int value)
{
    ui->spinBoxA->setValue(value);
}

void DebouncetimeC::SetSuffix(QString suffix)
{
    ui->spinBoxA->setSuffix(suffix);
}

void DebouncetimeC::on_AddLevelA_clicked()
{
    // At the spin box's maximum the click changes nothing and writes nothing.
    if (ui->spinBoxA->value() >= ui->spinBoxA->maximum())
        return;
    ui->spinBoxA->setValue(ui->spinBoxA->value() + 1);
    if (DeviceSyncEnabled)
        SetDebounceTime(ui->spinBoxA->value());
}

void DebouncetimeC::on_ReduceLevelA_clicked()
{
    // The lower stop is a fixed 1, not the spin box's minimum; at 1 the click changes nothing and
    // writes nothing.
    if (ui->spinBoxA->value() == 1)
        return;
    ui->spinBoxA->setValue(ui->spinBoxA->value() - 1);
    if (DeviceSyncEnabled)
        SetDebounceTime(ui->spinBoxA->value());
}
