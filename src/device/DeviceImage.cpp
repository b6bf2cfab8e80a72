/*
 * Keeps the image in use, the receiver lighting record and the two cache names, and reads and
 * writes the per-device cache files under the user folder. The cache names sit behind their own
 * mutex and are handed out as copies; the image is copied under ImageMutex. A cache file is the
 * image as one QDataStream length-prefixed block. It is written through QSaveFile and read back
 * only when both the file size and the declared length match.
 */
#include "device/DeviceImage.h"

#include "platform/SaveFileCommit.h"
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
    // cid 0x0A and mid 3 give Device_CID0A_MID03.bin: arg pads each id to two hexadecimal digits
    // and toUpper capitalises them.
    return QStringLiteral("Device_CID") + QStringLiteral("%1").arg(cid, 2, 16, QLatin1Char('0')).toUpper() +
           QStringLiteral("_MID") + QStringLiteral("%1").arg(mid, 2, 16, QLatin1Char('0')).toUpper() +
           QStringLiteral(".bin");
}

QString DeviceCachePath(const QString& name)
{
    return platform::userFolder() + QStringLiteral("/Device_Info/") + name;
}

bool WriteDeviceCache(QString name, FlashDataMap image)
{
    // QSaveFile: a crash or a full disk in the middle leaves the previous cache, never half of one.
    QSaveFile file(DeviceCachePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream stream(&file);
    // writeBytes puts a 32-bit length before the raw image, and ReadDeviceCache checks that
    // length.
    stream.writeBytes(reinterpret_cast<const char*>(&image), sizeof(image));
    if (stream.status() != QDataStream::Ok) {
        file.cancelWriting();
        return false;
    }
    if (platform::commitSaveFile(file))
        return true;
    qWarning("The device cache %s could not be written; the previous one is kept.", qPrintable(file.fileName()));
    return false;
}

bool ReadDeviceCache(QString name, FlashDataMap* image)
{
    QFile file(DeviceCachePath(name));
    // Only a whole cache is one: a cut or empty file would show an all-zero configuration.
    if (!file.open(QIODevice::ReadOnly) || file.size() != DeviceCacheFileSize)
        return false;
    QDataStream stream(&file);
    quint32 length = 0;
    stream >> length;
    // A length other than the image size means a different layout, so the file is refused before
    // the image is read.
    if (stream.status() != QDataStream::Ok || length != sizeof(FlashDataMap))
        return false;
    FlashDataMap read{};
    if (stream.readRawData(reinterpret_cast<char*>(&read), int(sizeof(read))) != int(sizeof(read)))
        return false;
    *image = read;
    return true;
}

FlashDataMap CopyCurrentImage()
{
    // The copy is taken under ImageMutex, so a writer holding the mutex is never seen halfway
    // through a change.
    QMutexLocker lock(&ImageMutex);
    return CurrentFlashDataMap;
}
