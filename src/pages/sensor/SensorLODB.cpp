/*
 * Shows the lift-off distance as exclusive check boxes, each with a fixed code: MM1 is 1, MM2 is 2
 * and MM0, the 0.7 mm box, is 3. SetDistance checks a box from code, which emits no clicked, while
 * a user click writes through writeCode.
 */
#include "pages/sensor/SensorLODB.h"
#include "ui_SensorLODB.h"

#include "app/state/SensorPageState.h"
#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "widgets/FrameSkin.h"

#include <QButtonGroup>

SensorLODB::SensorLODB(QWidget* parent) : QFrame(parent), ui(new Ui::SensorLODB)
{
    ui->setupUi(this);
    pictureDir = FramePictureDir(QStringLiteral("Sensor"));
    group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(ui->MM0);
    group->addButton(ui->MM1);
    group->addButton(ui->MM2);
    applySkin();
    ui->MM0->hide();
}

SensorLODB::~SensorLODB()
{
    delete ui;
}

void SensorLODB::applySkin()
{
    ClearFrameBorder(this);
    ui->label->setStyleSheet(FrameLabelStyle());
    const QString sheet = FrameCheckStyle(pictureDir);
    ui->MM1->setStyleSheet(sheet);
    ui->MM2->setStyleSheet(sheet);
}

void SensorLODB::AddShortDistance()
{
    ui->MM0->show();
    // The boxes sit 85 pixels apart from x 80. With 0.7 mm shown, it takes 80 and the others shift
    // one slot right, keeping their heights.
    ui->MM0->move(80, ui->MM0->y());
    ui->MM1->move(165, ui->MM1->y());
    ui->MM2->move(250, ui->MM2->y());
}

void SensorLODB::RemoveShortDistance()
{
    ui->MM0->hide();
    ui->MM1->move(80, ui->MM1->y());
    ui->MM2->move(165, ui->MM2->y());
}

void SensorLODB::SetListEnabled(bool on)
{
    ui->MM1->setEnabled(on);
    ui->MM2->setEnabled(on);
}

void SensorLODB::SetDistance(int d)
{
    // d 2 checks nothing while MM0 is hidden, and any d outside 0 to 2 leaves the boxes unchanged.
    if (d == 2 && !ui->MM0->isHidden())
        ui->MM0->setChecked(true);
    else if (d == 0)
        ui->MM1->setChecked(true);
    else if (d == 1)
        ui->MM2->setChecked(true);
}

void SensorLODB::SetTitle(QString text)
{
    ui->label->setText(text);
}

void SensorLODB::SetToolTip(QString text)
{
    ui->label->setToolTip(text);
}

void SensorLODB::writeCode(int code)
{
    if (DeviceSyncEnabled && !SensorPageRefreshing)
        SetLiftOff(code);
}

void SensorLODB::on_MM1_clicked(bool)
{
    // The checked flag is ignored; in an exclusive group, a click on the box already on writes its
    // code again.
    writeCode(1);
}

void SensorLODB::on_MM2_clicked(bool)
{
    writeCode(2);
}

void SensorLODB::on_MM0_clicked(bool)
{
    writeCode(3);
}
