/*
 * Shows the idle light-off time as an eleven-position slider with a spin box beside it giving the
 * number and unit for the current position. SetIndex and SetItemText change only the display,
 * while a change of the slider's value writes the matching idle code.
 */
#include "pages/sensor/StopCloseTimeB.h"
#include "ui_StopCloseTimeB.h"

#include "app/state/LightPageState.h"
#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "widgets/FrameSkin.h"
#include "widgets/StopCloseTime.h"

#include <QSignalBlocker>

namespace {
// The number shown for positions 1 to 11; the first two are seconds, the rest minutes.
constexpr int Shown[11] = {10, 30, 1, 5, 10, 15, 20, 25, 30, 35, 40};
} // namespace

StopCloseTimeB::StopCloseTimeB(QWidget* parent) : QFrame(parent), ui(new Ui::StopCloseTimeB)
{
    ui->setupUi(this);
    pictureDir = FramePictureDir(QStringLiteral("Sensor"));
    applySkin();
}

StopCloseTimeB::~StopCloseTimeB()
{
    delete ui;
}

void StopCloseTimeB::applySkin()
{
    ClearFrameBorder(this);
    ui->spinBoxA->setStyleSheet(FrameDisplayStyle(QStringLiteral("LinEditColorSecond")));
    ui->StopClose->setStyleSheet(FrameThinSliderStyle(pictureDir));
}

void StopCloseTimeB::showPosition(int position)
{
    if (position < 1 || position > 11)
        return;
    // Positions 1 and 2 show seconds and 3 to 11 show minutes, so position 3 shows 1 with the
    // minutes unit.
    ui->spinBoxA->setSuffix(position <= 2 ? secondsUnit : minutesUnit);
    ui->spinBoxA->setValue(Shown[position - 1]);
}

void StopCloseTimeB::SetIndex(int index)
{
    // With the slider's signals blocked, valueChanged does not fire, so nothing is written and the
    // display is updated by hand.
    const QSignalBlocker blocker(ui->StopClose);
    ui->StopClose->setValue(index + 1);
    showPosition(index + 1);
}

void StopCloseTimeB::SetItemText(int index, QString text)
{
    if (index == 0)
        secondsUnit = text.remove(QStringLiteral("10"));
    else if (index == 5)
        minutesUnit = text.remove(QStringLiteral("15"));
    else
        return;
    showPosition(ui->StopClose->value());
}

void StopCloseTimeB::on_StopClose_sliderMoved(int position)
{
    showPosition(position);
}

void StopCloseTimeB::on_StopClose_valueChanged(int value)
{
    showPosition(value);
    if (!DeviceSyncEnabled)
        return;
    // Slider position value is list item value - 1; a negative code from IdleCode means nothing is
    // written.
    const int code = StopCloseTime::IdleCode(value - 1);
    if (code >= 0 && !LightPageRefreshing)
        SetIdleLightOffTime(code);
}
