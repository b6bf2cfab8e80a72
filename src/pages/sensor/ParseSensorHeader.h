#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// What driver_sensor.h lists: the define lines (names and values, parallel, in file order) and the six
// feature texts, in the order of SensorFeatureKeys. Both pages read the same file through this reader.
struct SensorHeader
{
    QStringList SensorDefineNames;
    QVector<int> SensorDefineValues;
    QStringList SensorFeatureLists;
};

// "SUPPORT_SENSOR_MODE_SEL", "SUPPORT_LOD_CAL", "SUPPORT_RIPPLE", "SUPPORT_FIXLINE", "SUPPORT_MOTION_SYNC",
// "SUPPORT_MOUSEPAD_CAL": a two-field line naming one of them is a feature text, never a define.
extern const char* const SensorFeatureKeys[6];

// The program folder + "/driver_sensor.h".
QString SensorHeaderPath();

// Reads the file line by line (CR LF reads as LF); a missing file gives empty lists. With
// commentedThreeFieldsOnly a three-field line counts only when its third field holds "//" and its second
// field is a name and a decimal value joined by a tab (the sensor page of one product reads it so).
SensorHeader ParseSensorHeader(const QString& path, bool commentedThreeFieldsOnly = false);
SensorHeader ParseSensorHeader(bool commentedThreeFieldsOnly = false);
