#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// What driver_sensor.h lists, as the button page takes it: the define lines (names and values, parallel,
// in file order) and the six feature texts in the order of SensorFeatureKeys(). One reader
// (ReadSensorHeader) serves both pages.
struct SensorHeader
{
    QStringList SensorDefineNames;
    QVector<int> SensorDefineValues;
    QStringList SensorFeatureLists;
};

// The program folder + "/driver_sensor.h".
QString SensorHeaderPath();

// Reads the file (a missing file gives empty lists). With commentedThreeFieldsOnly a three-field line
// counts only as "NAME<TAB>decimal //..." (the sensor page of one product reads it so).
SensorHeader ParseSensorHeader(const QString& path, bool commentedThreeFieldsOnly = false);
SensorHeader ParseSensorHeader(bool commentedThreeFieldsOnly = false);
