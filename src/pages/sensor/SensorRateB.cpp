/*
 * Provides the same seven-row rate control as SensorRate, skinned with the shared check style. The
 * buttons form an exclusive group with ids 0 to 6. SetRateIndex and SetReceiverClass change only
 * the buttons, and each user click sends its row to sensorrate::writeClickedRate. This frame has
 * no call that clears the ticked row.
 */
#include "pages/sensor/SensorRateB.h"
#include "ui_SensorRateB.h"

#include "pages/sensor/SensorRateFlow.h"
#include "widgets/FrameSkin.h"

#include <QButtonGroup>

SensorRateB::SensorRateB(QWidget* parent) : QFrame(parent), ui(new Ui::SensorRateB)
{
    ui->setupUi(this);
    pictureDir = FramePictureDir(QStringLiteral("Sensor"));
    group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < sensorrate::RateCount; ++i)
        group->addButton(button(i), i);
    applySkin();
}

SensorRateB::~SensorRateB()
{
    delete ui;
}

void SensorRateB::applySkin()
{
    ClearFrameBorder(this);
    ui->label->setStyleSheet(FrameLabelStyle());
    // All seven buttons share the sheet that FrameCheckStyle builds from the Sensor picture
    // folder.
    const QString sheet = FrameCheckStyle(pictureDir);
    for (int i = 0; i < sensorrate::RateCount; ++i)
        button(i)->setStyleSheet(sheet);
}

QAbstractButton* SensorRateB::button(int index) const
{
    QAbstractButton* const rows[sensorrate::RateCount] = {ui->Button125HZ,  ui->Button250HZ,  ui->Button500HZ,
                                                          ui->Button1000HZ, ui->Button2000HZ, ui->Button4000HZ,
                                                          ui->Button8000HZ};
    // Any index outside 0 to 6 gives null, and SetRateIndex relies on that to ignore such rows.
    return index >= 0 && index < sensorrate::RateCount ? rows[index] : nullptr;
}

void SensorRateB::SetRateIndex(int index)
{
    // setChecked does not emit clicked, so checking a row here writes nothing to the device.
    if (QAbstractButton* b = button(index))
        b->setChecked(true);
}

void SensorRateB::SetReceiverClass(int receiverClass)
{
    QAbstractButton* const rows[sensorrate::RateCount] = {button(0), button(1), button(2), button(3),
                                                          button(4), button(5), button(6)};
    sensorrate::applyReceiverClass(rows, receiverClass);
}

void SensorRateB::SetTitle(QString text)
{
    ui->label->setText(text);
}

void SensorRateB::writeRate(int index, bool checked)
{
    sensorrate::writeClickedRate(index, checked);
}

void SensorRateB::on_Button125HZ_clicked(bool checked)
{
    // Rows follow button() order: 0 is 125 Hz and 6 is 8000 Hz.
    writeRate(0, checked);
}

void SensorRateB::on_Button250HZ_clicked(bool checked)
{
    writeRate(1, checked);
}

void SensorRateB::on_Button500HZ_clicked(bool checked)
{
    writeRate(2, checked);
}

void SensorRateB::on_Button1000HZ_clicked(bool checked)
{
    writeRate(3, checked);
}

void SensorRateB::on_Button2000HZ_clicked(bool checked)
{
    writeRate(4, checked);
}

void SensorRateB::on_Button4000HZ_clicked(bool checked)
{
    writeRate(5, checked);
}

void SensorRateB::on_Button8000HZ_clicked(bool checked)
{
    writeRate(6, checked);
}
