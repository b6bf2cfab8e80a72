#pragma once

// Conversion between DPI values and the sensor's register codes of the current sensor (SensorName, the
// code table of driver_sensor.h and the DPI ranges; see SensorHeader.h).

struct DpiLevelBytes
{
    int code;  // byte 0 and 1 of the level's record
    int flags; // byte 2
};

// The bytes for dpi. oldFlags are the level's flags before the write; a missing code-table entry falls
// back to the step they record. A code that does not fit its bits is held to the largest that does.
DpiLevelBytes EncodeDpi(int dpi, int oldFlags);

// Encodes dpi and stores it in level `level` (0 to 7) of the image with SetDpiValue, which sends it.
// Any other level, -1 (no level checked) included, writes nothing.
void WriteDpiLevel(int level, int dpi);

// The DPI value a level's code byte and flags byte stand for; 0 when the sensor's code table has no
// entry for the code.
int DecodeDpiLevel(int code, int flags);
