/*
 * Reads driver_sensor.h into a SensorHeader and reports the program folder's copy as damaged when
 * it is unreadable or malformed. Both ParseSensorHeader overloads go through readHeader. Only the
 * overload without a path collects the damaged and oversized line numbers, and it passes them with
 * the count of names read to CheckSensorHeader.
 */
#include "device/ParseSensorHeader.h"

#include "app/DamagedFile.h"
#include "device/SensorHeader.h"

#include <QCoreApplication>
#include <QFile>

QString SensorHeaderPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/driver_sensor.h");
}

namespace {

// A file that does not open leaves names and values empty and the out-parameters untouched, so the
// caller's zeros stand.
SensorHeader readHeader(const QString& path, bool commentedThreeFieldsOnly, int* damagedLine, int* oversizedLine)
{
    SensorHeader header;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Six empty texts rather than an empty list, so code that reads the feature list by
        // position still finds every one of the six slots.
        header.SensorFeatureLists = QStringList{QString(), QString(), QString(), QString(), QString(), QString()};
        return header;
    }
    SensorHeaderContents contents;
    ReadSensorHeader(&file, commentedThreeFieldsOnly, &contents);
    header.SensorDefineNames = contents.names;
    header.SensorDefineValues = contents.values;
    header.SensorFeatureLists = contents.features;
    if (damagedLine)
        *damagedLine = contents.damagedLine;
    if (oversizedLine)
        *oversizedLine = contents.oversizedLine;
    return header;
}

} // namespace

SensorHeader ParseSensorHeader(const QString& path, bool commentedThreeFieldsOnly)
{
    return readHeader(path, commentedThreeFieldsOnly, nullptr, nullptr);
}

void CheckSensorHeader(const QString& path, int definitions, int damagedLine, int oversizedLine)
{
    // Without it the DPI codes of the sensors that need a table would be worked out wrongly.
    QFile file(path);
    // Only the first problem found is reported, in this order: an unreadable file, then a bad
    // line, then no definitions, then an oversized code.
    if (!file.open(QIODevice::ReadOnly))
        SayFileDamaged(path, file.errorString());
    else if (damagedLine > 0)
        SayFileDamaged(path, QStringLiteral("line %1 is not \"#define NAME VALUE\"").arg(damagedLine));
    else if (definitions == 0)
        SayFileDamaged(path, QStringLiteral("it defines no DPI code"));
    else if (oversizedLine > 0)
        SayFileDamaged(path, QStringLiteral("line %1 holds a DPI code that does not fit its byte").arg(oversizedLine));
}

SensorHeader ParseSensorHeader(bool commentedThreeFieldsOnly)
{
    int damagedLine = 0;
    int oversizedLine = 0;
    const SensorHeader header = readHeader(SensorHeaderPath(), commentedThreeFieldsOnly, &damagedLine, &oversizedLine);
    // definitions is the number of names read. For a file that could not be opened it is zero, but
    // the failed open is checked first and reported instead.
    CheckSensorHeader(SensorHeaderPath(), header.SensorDefineNames.size(), damagedLine, oversizedLine);
    return header;
}
