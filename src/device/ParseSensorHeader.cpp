#include "device/ParseSensorHeader.h"

#include "app/DamagedFile.h"
#include "device/SensorHeader.h"

#include <QCoreApplication>
#include <QFile>

QString SensorHeaderPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/driver_sensor.h");
}

SensorHeader ParseSensorHeader(const QString& path, bool commentedThreeFieldsOnly)
{
    SensorHeader header;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        header.SensorFeatureLists = QStringList{QString(), QString(), QString(), QString(), QString(), QString()};
        return header;
    }
    SensorHeaderContents contents;
    ReadSensorHeader(&file, commentedThreeFieldsOnly, &contents);
    header.SensorDefineNames = contents.names;
    header.SensorDefineValues = contents.values;
    header.SensorFeatureLists = contents.features;
    return header;
}

void CheckSensorHeader(const QString& path, int definitions)
{
    // Without it the DPI codes of the sensors that need a table would be worked out wrongly.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        SayFileDamaged(path, file.errorString());
    else if (definitions == 0)
        SayFileDamaged(path, QStringLiteral("it defines no DPI code"));
}

SensorHeader ParseSensorHeader(bool commentedThreeFieldsOnly)
{
    const SensorHeader header = ParseSensorHeader(SensorHeaderPath(), commentedThreeFieldsOnly);
    CheckSensorHeader(SensorHeaderPath(), header.SensorDefineNames.size());
    return header;
}
