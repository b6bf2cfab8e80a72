/*
 * Maps brightness steps to device codes through a fixed table of ten entries. It also chooses
 * which rows each light mode shows and holds the write guard the light frames share.
 */
#include "pages/sensor/LightRows.h"

#include "app/state/SensorPageState.h"
#include "device/DeviceSyncState.h"

#include <QWidget>

namespace lightrows {

namespace {
constexpr int Codes[10] = {16, 30, 60, 90, 128, 150, 180, 210, 230, 255};
}

int brightnessCode(int step)
{
    if (step < 1)
        step = 1;
    if (step > 10)
        step = 10;
    return Codes[step - 1];
}

int brightnessStep(int code)
{
    // Only an exact match counts: brightnessStep(128) is 5, while brightnessStep(200) comes back
    // as 200, which is not a step.
    for (int i = 9; i >= 0; --i) {
        if (Codes[i] == code)
            return i + 1;
    }
    return code;
}

void show(int mode, const Rows& rows)
{
    if (mode < 0 || mode > 2)
        return;
    const bool speed = mode == 2;
    const bool light = mode == 1;
    rows.speed->setVisible(speed);
    rows.speedDisplay->setVisible(speed);
    rows.speedTrack->setVisible(!speed);
    rows.light->setVisible(light);
    rows.lightDisplay->setVisible(light);
    rows.lightTrack->setVisible(!light);
}

bool mayWrite()
{
    return DeviceSyncEnabled && !SensorPageRefreshing;
}

} // namespace lightrows
