#pragma once

#include "platform/hidusb/FlashDataMap.h"

#include <QMutex>
#include <QString>
#include <cstdint>

// The one live image of the mouse's configuration, zero-filled at start.
extern FlashDataMap CurrentFlashDataMap;
// The one receiver LED record, allocated zero-filled at start and never freed.
extern DongleRGB* CurrentDongleRGB;

// Guards CurrentFlashDataMap while a whole image is copied in or a copy is taken to send.
// Held only for the copy, never across an emit or a library call.
extern QMutex ImageMutex;

// The cache file names to read and to write ("Device_CID0A_MID03.bin"). Guarded by DeviceNamesMutex
// because the GUI thread, the worker and the report thread all touch them; use the accessors.
QString GetDeviceCacheName();
void SetDeviceCacheName(const QString& name);
QString GetDeviceCacheSaveName();
void SetDeviceCacheSaveName(const QString& name);

QString DeviceCacheFileName(uint8_t cid, uint8_t mid);
// The per-user Device_Info folder + name.
QString DeviceCachePath(const QString& name);

// A cache file: the image as one length-prefixed block, 4 + 10,428 bytes.
constexpr qint64 DeviceCacheFileSize = 4 + qint64(sizeof(FlashDataMap));
// false when the file could not be written whole; the previous cache is then left as it was.
bool WriteDeviceCache(QString name, FlashDataMap image);
// false, leaving *image untouched, when there is no cache or the file is not exactly one whole image.
bool ReadDeviceCache(QString name, FlashDataMap* image);

// A copy of CurrentFlashDataMap taken under ImageMutex.
FlashDataMap CopyCurrentImage();
