#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The DPI codes of driver_sensor.h: a definition named SENSOR_<sensor>_DPI_<n> holds the sensor's code
// for n DPI. Names and values are the file's definitions in file order, parallel.

// Whether the sensor has such a table: some name contains "SENSOR_<sensor>_DPI".
bool HasDpiCodeTable(const QString& sensor, const QStringList& names);

// The mouse keeps a table code in one byte (a level's dpiCode, a DPI lock's value): a value outside it
// is no code at all, whatever part of it would fit.
constexpr int MaxDpiCode = 0xFF;
inline bool IsDpiCode(int value)
{
    return value >= 0 && value <= MaxDpiCode;
}

// Far above any sensor's top DPI and small enough that the doublings of the flags stay in range: a
// define whose number lies outside (a damaged or hand-edited line) names no DPI.
constexpr int MaxTableDpi = 1000000;

// The n of the first definition of the sensor's table whose value is code and whose n is a DPI (1 to
// MaxTableDpi), read after "_DPI_" whatever letters the sensor's own name holds: 0 when no such
// definition has the code, -1 when the sensor has no table at all.
int DpiOfTableCode(const QString& sensor, const QStringList& names, const QVector<int>& values, int code);
