#pragma once

#include "platform/hidusb/FirmwareHeader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <cstdint>

// Firmware image files in the program folder's "bin" folder, each starting with the image header
// that the device library reads (platform/hidusb/FirmwareHeader.h).
constexpr int FirmwareHeaderSize = hidusb::FirmwareHeader::Size;
constexpr uint8_t MouseImageKind = hidusb::FirmwareHeader::KindMouse;
constexpr uint8_t ReceiverImageKind = hidusb::FirmwareHeader::KindReceiver;

struct FirmwareImageHeader
{
    uint32_t version = 0;
    uint8_t kind = 0;
    uint8_t cid = 0;
    uint8_t mid = 0;
    QString name;
};
// false for a buffer shorter than the header or of another kind than a mouse or receiver image.
bool ParseFirmwareHeader(const QByteArray& image, FirmwareImageHeader* header);

// applicationDirPath() + "/bin".
QString FirmwareImageFolder();

// Receiver class (1, 2, 4, 8) of a receiver type byte (0, 4, 1, 5); 0 for any other type.
int ReceiverClassOf(int receiverType);
// The model group key naming the receiver image of a receiver class (1, 2, 4, 8: DM, D2M, D4M, D8M);
// empty for any other class.
QString ReceiverImageKeyOfClass(int rateClass);

// Option/CID as last read by IsFirmwareUpdateAvailable or the update steps.
extern std::atomic<int> UpdateCid;

// The image the last successful FindFirmwareImage selected (at most one entry). A copy of an entry
// shares its buffer, so an upgrade that keeps its copy keeps the bytes valid whatever later lookups do.
QList<QByteArray> UpdateImageList();

// Selects an image whose kind, CID, MID and name match and whose version differs from the device's;
// an empty device version accepts any version. The selected file is the single entry of UpdateImageList.
bool FindFirmwareImage(uint8_t kind, QString deviceVersion, QString imageName, int cid, uint8_t mid);
// The same test without touching UpdateImageList; false at once for an empty device version.
bool HasFirmwareImage(uint8_t kind, QString deviceVersion, QString imageName, int cid, uint8_t mid);
// The two lookups over another folder.
bool FindFirmwareImageIn(const QString& folder, uint8_t kind, QString deviceVersion, QString imageName, int cid,
                         uint8_t mid);
bool HasFirmwareImageIn(const QString& folder, uint8_t kind, QString deviceVersion, QString imageName, int cid,
                        uint8_t mid);
// Whether the image folder holds an image of that kind, ids and name whose version text differs from
// the device's (an empty device version reads as "0.0"). Nothing is kept.
bool FirmwareImageDiffers(uint8_t kind, const QString& deviceVersion, const QString& imageName, int cid, int mid);

// Whether the image folder holds a different image for the current device's model: kind 210 looks for
// the model's MM image, otherwise the receiver image of the given class (DM, D2M, D4M, D8M).
bool IsFirmwareUpdateAvailable(int kind, QString version, int rateClass);

// The repair's own image, apart from the update's so that neither lookup replaces the other's buffer;
// guarded like UpdateImageList.
QList<QByteArray> RepairImageList();
// Selects, into RepairImageList, the last image in name order whose kind, CID, MID and name match and
// whose version differs from the device's; an empty device version accepts any version.
bool FindRepairImage(uint8_t kind, QString deviceVersion, QString imageName, int cid, uint8_t mid);
bool FindRepairImageIn(const QString& folder, uint8_t kind, QString deviceVersion, QString imageName, int cid,
                       uint8_t mid);
