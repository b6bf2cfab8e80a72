#pragma once

// Conversion between DPI values and the sensor's register codes of the current sensor (SensorName, the
// code table of driver_sensor.h and the DPI ranges; see SensorHeader.h).

struct DpiLevelBytes
{
    int code;  // byte 0 and 1 of the level's record
    int flags; // byte 2
    // False: driver_sensor.h is damaged and holds no sound code for the DPI; nothing may be sent.
    bool coded = true;
};

// The bytes for dpi. oldFlags are the level's flags before the write; a missing code-table entry falls
// back to the step they record, unless the table is cut short of the DPI ranges or the entry's code does
// not fit its byte (no code then). An arithmetic code that does not fit its bits is held to the largest
// that does.
DpiLevelBytes EncodeDpi(int dpi, int oldFlags);

// Encodes dpi and stores it in level `level` (0 to 7) of the image with SetDpiValue, which sends it.
// Any other level, -1 (no level checked) included, and a DPI without a code write nothing.
void WriteDpiLevel(int level, int dpi);

// Says once that driver_sensor.h is damaged when the current sensor's code table stops short of its DPI
// ranges (SensorName and the ranges set).
void CheckDpiCodeTable();

// The DPI value a level's code byte and flags byte stand for; 0 when the sensor's code table has no
// entry for the code.
int DecodeDpiLevel(int code, int flags);
