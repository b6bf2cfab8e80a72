#include "device/ParseSensorHeader.h"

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

SensorHeader ParseSensorHeader(bool commentedThreeFieldsOnly)
{
    return ParseSensorHeader(SensorHeaderPath(), commentedThreeFieldsOnly);
}
