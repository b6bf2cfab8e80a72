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
// The program folder's file; one that cannot be read, holds a line that is not a definition, defines
// nothing or holds a DPI code that does not fit its byte is said to be damaged.
SensorHeader ParseSensorHeader(bool commentedThreeFieldsOnly = false);

// Says once (SayFileDamaged) that the capability file at `path` is damaged when it cannot be read, holds a
// line that is not a definition (damagedLine, from 1; 0: none), gave no definition or holds a DPI code
// that does not fit its byte (oversizedLine, from 1; 0: none).
void CheckSensorHeader(const QString& path, int definitions, int damagedLine, int oversizedLine = 0);
