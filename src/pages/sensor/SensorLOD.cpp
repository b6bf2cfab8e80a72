/*
 * Keeps the lift-off list in two layouts, with or without 0.7mm at the top, and maps list
 * positions to device codes in each. Any change of the current item reaches
 * on_LOD_currentIndexChanged, which alone decides whether to write.
 */
#include "pages/sensor/SensorLOD.h"
#include "ui_SensorLOD.h"

#include "app/state/SensorPageState.h"
#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "widgets/FrameSkin.h"

SensorLOD::SensorLOD(QWidget* parent) : QFrame(parent), ui(new Ui::SensorLOD)
{
    ui->setupUi(this);
    pictureDir = FramePictureDir(QStringLiteral("Sensor"));
    applySkin();
}

SensorLOD::~SensorLOD()
{
    delete ui;
}

void SensorLOD::applySkin()
{
    ClearFrameBorder(this);
    ui->label->setStyleSheet(FrameLabelStyle());
    ui->LOD->setStyleSheet(FrameComboStyle(pictureDir));
    SetFrameComboList(ui->LOD, ui->LOD->maxVisibleItems(), pictureDir);
}

void SensorLOD::AddShortDistance()
{
    // The count checks make repeated calls harmless: a second add or remove leaves the list as it
    // is.
    if (ui->LOD->count() == 2)
        ui->LOD->insertItem(0, QStringLiteral("0.7mm"));
}

void SensorLOD::RemoveShortDistance()
{
    if (ui->LOD->count() == 3)
        ui->LOD->removeItem(0);
}

void SensorLOD::SetDistance(int d)
{
    if (ui->LOD->count() == 3) {
        // With 0.7mm first, d 0 (1 mm) is index 1, d 1 (2 mm) is index 2 and d 2 (0.7 mm) is index
        // 0.
        static const int IndexOfDistance[3] = {1, 2, 0};
        if (d >= 0 && d <= 2)
            ui->LOD->setCurrentIndex(IndexOfDistance[d]);
        return;
    }
    ui->LOD->setCurrentIndex(d);
}

void SensorLOD::ClearDistance()
{
    ui->LOD->setCurrentIndex(-1); // -1 writes nothing
}

void SensorLOD::SetListEnabled(bool on)
{
    ui->LOD->setEnabled(on);
}

void SensorLOD::SetTitle(QString text)
{
    ui->label->setText(text);
}

void SensorLOD::SetToolTip(QString text)
{
    ui->label->setToolTip(text);
}

void SensorLOD::on_LOD_currentIndexChanged(int index)
{
    // -1 (an emptied list or a code without an item) has no distance to write.
    if (index < 0 || !DeviceSyncEnabled || SensorPageRefreshing)
        return;
    if (ui->LOD->count() == 3) {
        // The reverse of SetDistance plus one: index 0 (0.7 mm) gives code 3, index 1 gives code 1
        // and index 2 gives code 2. With two items, index 0 gives 1 and index 1 gives 2.
        static const int CodeOfIndex[3] = {3, 1, 2};
        if (index <= 2)
            SetLiftOff(CodeOfIndex[index]);
        return;
    }
    SetLiftOff(index + 1);
}
