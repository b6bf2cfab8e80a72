#pragma once

class QWidget;

// What both DPI light frames share: the brightness table, the rows each mode shows and the write guard.
namespace lightrows {

// dpiLightBrightness of step 1 to 10 (the nearest end for other steps).
int brightnessCode(int step);
// The step of a code; a code that is not in the table comes back unchanged.
int brightnessStep(int code);

struct Rows
{
    QWidget* speed;
    QWidget* speedDisplay;
    QWidget* speedTrack;
    QWidget* light;
    QWidget* lightDisplay;
    QWidget* lightTrack;
};
// Steady offers brightness only, breathing speed only; off shows two grey tracks. Other modes change nothing.
void show(int mode, const Rows& rows);

// Writes happen only while the device is in sync and the sensor page is not filling itself.
bool mayWrite();

} // namespace lightrows
