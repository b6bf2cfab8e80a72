/*
 * Seven checkable report-rate buttons, 125 to 8000 Hz, sit in one exclusive group whose ids are
 * the row indexes 0 to 6. The page sets the ticked row with SetRateIndex or ClearRate and hides
 * rows with SetReceiverClass, and those calls only change the buttons. A user click reaches one of
 * the per-rate slots, which passes its row to sensorrate::writeClickedRate, where the checks and
 * the device write live.
 */
#include "pages/sensor/SensorRate.h"
#include "ui_SensorRate.h"

#include "pages/sensor/SensorRateFlow.h"
#include "widgets/FrameSkin.h"
#include "widgets/StyleUrl.h"

#include <QAbstractButton>
#include <QButtonGroup>

SensorRate::SensorRate(QWidget* parent) : QFrame(parent), ui(new Ui::SensorRate)
{
    ui->setupUi(this);
    pictureDir = FramePictureDir(QStringLiteral("Sensor"));
    group = new QButtonGroup(this);
    group->setExclusive(true);
    // Group ids equal the row indexes that button(), RateCode and the click slots use.
    for (int i = 0; i < sensorrate::RateCount; ++i)
        group->addButton(button(i), i);
    applySkin();
}

SensorRate::~SensorRate()
{
    delete ui;
}

void SensorRate::applySkin()
{
    ClearFrameBorder(this);
    ui->label->setStyleSheet(FrameLabelStyle());
    // One sheet serves all seven buttons: the plain picture normally and the Click picture while a
    // button is checked, so the picture follows the group's single ticked row.
    const QString sheet = QStringLiteral("QToolButton{border:0px;color: rgb(") +
                          FrameColour(QStringLiteral("ButtonColor")) +
                          QStringLiteral(");background-position:center;background-repeat:no-repeat;"
                                         "background-image: ") +
                          StyleUrl(pictureDir + QStringLiteral("ReportRate.png")) +
                          QStringLiteral(";}QToolButton:checked{background-image: ") +
                          StyleUrl(pictureDir + QStringLiteral("ReportRateClick.png")) + QStringLiteral(";}");
    for (int i = 0; i < sensorrate::RateCount; ++i)
        button(i)->setStyleSheet(sheet);
}

QAbstractButton* SensorRate::button(int index) const
{
    QAbstractButton* const rows[sensorrate::RateCount] = {ui->Button125HZ,  ui->Button250HZ,  ui->Button500HZ,
                                                          ui->Button1000HZ, ui->Button2000HZ, ui->Button4000HZ,
                                                          ui->Button8000HZ};
    // Indexes outside 0 to 6 give null. Callers here pass only in-range rows, except SetRateIndex,
    // which tests for null.
    return index >= 0 && index < sensorrate::RateCount ? rows[index] : nullptr;
}

void SensorRate::SetRateIndex(int index)
{
    // setChecked emits toggled but not clicked, so the write slots below stay quiet. An index of 9
    // does nothing.
    if (QAbstractButton* b = button(index))
        b->setChecked(true);
}

void SensorRate::ClearRate()
{
    // An exclusive group refuses to uncheck its checked button, so exclusivity is dropped while
    // all seven are cleared and then restored.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

void SensorRate::SetReceiverClass(int receiverClass)
{
    QAbstractButton* const rows[sensorrate::RateCount] = {button(0), button(1), button(2), button(3),
                                                          button(4), button(5), button(6)};
    sensorrate::applyReceiverClass(rows, receiverClass);
}

void SensorRate::SetTitle(QString text)
{
    ui->label->setText(text);
}

int SensorRate::RateCode(int index)
{
    return sensorrate::codeOf(index);
}

int SensorRate::RateIndexOfCode(int code)
{
    return sensorrate::indexOfCode(code);
}

void SensorRate::writeRate(int index, bool checked)
{
    sensorrate::writeClickedRate(index, checked);
}

void SensorRate::on_Button125HZ_clicked(bool checked)
{
    // Each slot passes its own row in button() order: 0 for 125 Hz up to 6 for 8000 Hz.
    writeRate(0, checked);
}

void SensorRate::on_Button250HZ_clicked(bool checked)
{
    writeRate(1, checked);
}

void SensorRate::on_Button500HZ_clicked(bool checked)
{
    writeRate(2, checked);
}

void SensorRate::on_Button1000HZ_clicked(bool checked)
{
    writeRate(3, checked);
}

void SensorRate::on_Button2000HZ_clicked(bool checked)
{
    writeRate(4, checked);
}

void SensorRate::on_Button4000HZ_clicked(bool checked)
{
    writeRate(5, checked);
}

void SensorRate::on_Button8000HZ_clicked(bool checked)
{
    writeRate(6, checked);
}
