#include "device/DeviceImage.h"

#include "platform/UserFolder.h"

#include <QDataStream>
#include <QFile>
#include <QMutexLocker>
#include <QSaveFile>
#include <cstring>

FlashDataMap CurrentFlashDataMap = {};
DongleRGB* CurrentDongleRGB = new DongleRGB();
QMutex ImageMutex;

namespace {
// Never destroyed: library threads may still read these while the process exits.
QMutex& namesMutex = *new QMutex;
QString& cacheName = *new QString;
QString& cacheSaveName = *new QString;
} // namespace

QString GetDeviceCacheName()
{
    QMutexLocker lock(&namesMutex);
    return cacheName;
}

void SetDeviceCacheName(const QString& name)
{
    QMutexLocker lock(&namesMutex);
    cacheName = name;
}

QString GetDeviceCacheSaveName()
{
    QMutexLocker lock(&namesMutex);
    return cacheSaveName;
}

void SetDeviceCacheSaveName(const QString& name)
{
    QMutexLocker lock(&namesMutex);
    cacheSaveName = name;
}

QString DeviceCacheFileName(uint8_t cid, uint8_t mid)
{
    return QStringLiteral("Device_CID") + QStringLiteral("%1").arg(cid, 2, 16, QLatin1Char('0')).toUpper() +
           QStringLiteral("_MID") + QStringLiteral("%1").arg(mid, 2, 16, QLatin1Char('0')).toUpper() +
           QStringLiteral(".bin");
}

QString DeviceCachePath(const QString& name)
{
    return platform::userFolder() + QStringLiteral("/Device_Info/") + name;
}

void WriteDeviceCache(QString name, FlashDataMap image)
{
    // QSaveFile: a crash in the middle leaves the previous cache, never half of one.
    QSaveFile file(DeviceCachePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return;
    QDataStream stream(&file);
    stream.writeBytes(reinterpret_cast<const char*>(&image), sizeof(image));
    if (stream.status() == QDataStream::Ok)
        file.commit();
}

bool ReadDeviceCache(QString name, FlashDataMap* image)
{
    QFile file(DeviceCachePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream stream(&file);
    char* block = nullptr;
    uint length = 0;
    stream.readBytes(block, length);
    if (block) {
        std::memcpy(image, block, qMin<uint>(length, sizeof(FlashDataMap)));
        delete[] block;
    }
    return true;
}

FlashDataMap CopyCurrentImage()
{
    QMutexLocker lock(&ImageMutex);
    return CurrentFlashDataMap;
}
