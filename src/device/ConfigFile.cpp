#include "device/ConfigFile.h"

#include "app/ConfigIni.h"
#include "app/DeviceModels.h"
#include "device/DeviceAllInfo.h"
#include "platform/SaveFileCommit.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QVector>

#include <cstring>

namespace {

// The text of a 12-byte block up to its first zero byte, or the whole block when it holds none.
QString blockText(const QByteArray& block)
{
    const int end = block.indexOf('\0');
    return QString::fromUtf8(end < 0 ? block : block.left(end));
}

QByteArray tagBlock()
{
    QByteArray tag(ConfigFileTag);
    tag.append(QByteArray(ConfigFileNameBlockSize - tag.size(), '\0'));
    return tag;
}

// One length-prefixed block. Its declared length is checked against the one size the block may have
// before anything is read, so a damaged or hostile prefix never makes a large read.
bool readBlock(QDataStream& stream, int size, QByteArray* block)
{
    quint32 length = 0;
    stream >> length;
    if (stream.status() != QDataStream::Ok || length != quint32(size))
        return false;
    block->resize(size);
    return stream.readRawData(block->data(), size) == size;
}

} // namespace

ConfigFileModel CurrentConfigFileModel()
{
    ConfigIni* config = ConfigIni::Instance();
    const QString group = ModelGroup(GetCurrentDevice().driveIndex);
    return {config->GetValue(group, QStringLiteral("Sensor")),
            config->GetValue(group, QStringLiteral("DPIMaxGrade")).toInt()};
}

QByteArray SensorNameBlock(const QString& sensor)
{
    // Cut on a character boundary so that the block always holds whole characters.
    QByteArray bytes;
    const QVector<uint> points = sensor.toUcs4();
    for (uint point : points) {
        const QByteArray one = QString::fromUcs4(&point, 1).toUtf8();
        if (bytes.size() + one.size() > ConfigFileNameBlockSize)
            break;
        bytes += one;
    }
    bytes.append(QByteArray(ConfigFileNameBlockSize - bytes.size(), '\0'));
    return bytes;
}

QByteArray EncodeConfigFile(const QString& sensor, const FlashDataMap& image)
{
    const QByteArray tag = tagBlock();
    const QByteArray name = SensorNameBlock(sensor);
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.writeBytes(tag.constData(), uint(tag.size()));
    stream.writeBytes(name.constData(), uint(name.size()));
    stream.writeBytes(reinterpret_cast<const char*>(&image), uint(sizeof(image)));
    return bytes;
}

ConfigFileVerdict DecodeConfigFile(const QByteArray& bytes, const ConfigFileModel& model, FlashDataMap* image)
{
    QDataStream stream(bytes);
    QByteArray tag;
    if (!readBlock(stream, ConfigFileNameBlockSize, &tag) || blockText(tag) != QLatin1String(ConfigFileTag))
        return ConfigFileUnreadable;
    QByteArray sensor;
    if (!readBlock(stream, ConfigFileNameBlockSize, &sensor))
        return ConfigFileUnreadable;
    // Compared as the writer stores the name: its first 12 bytes, cut on a character boundary.
    if (blockText(sensor) != blockText(SensorNameBlock(model.sensor)))
        return ConfigFileOtherModel;
    // Only a whole image may ever reach the mouse: a short, long or cut block is refused.
    QByteArray record;
    if (!readBlock(stream, int(sizeof(FlashDataMap)), &record) || !stream.atEnd())
        return ConfigFileUnreadable;
    FlashDataMap read{};
    std::memcpy(&read, record.constData(), sizeof(read));
    if (read.dpiLevelCount > model.maxDpiLevels)
        return ConfigFileOtherModel;
    *image = read;
    return ConfigFileAccepted;
}

bool WriteConfigFile(const QString& path, const QString& sensor, const FlashDataMap& image)
{
    const QByteArray bytes = EncodeConfigFile(sensor, image);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return platform::commitSaveFile(file);
}

ConfigFileVerdict ReadConfigFile(const QString& path, const ConfigFileModel& model, FlashDataMap* image)
{
    // Opening a named pipe or a device would wait for a writer that never comes.
    if (!QFileInfo(path).isFile())
        return ConfigFileUnreadable;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ConfigFileUnreadable;
    // One byte more than an export tells a larger file, which is refused without reading the rest.
    const QByteArray bytes = file.read(ConfigFileSize + 1);
    if (bytes.size() > ConfigFileSize)
        return ConfigFileUnreadable;
    return DecodeConfigFile(bytes, model, image);
}
