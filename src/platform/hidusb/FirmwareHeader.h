#pragma once

#include "platform/hidusb/Protocol.h"

#include <QByteArray>
#include <cstdint>

namespace hidusb {

// The 728-byte header of a firmware image (little-endian): 0-3 "FWIM", 4-7 total file length,
// 8 target class (0 mouse, 1/2/4/8 receiver class), 16-19 version (minor in bits 0-7), 20 kind
// (210 mouse, 211 receiver), 21 CID, 22 MID, 87-150 NUL-terminated name. The magic, length and class
// are ours; an image without the magic is still accepted from its kind, CID, MID and version, and
// then fits receivers of every class.
struct FirmwareHeader
{
    static constexpr int Size = 728;
    static constexpr int LengthOffset = 4;
    static constexpr int ClassOffset = 8;
    static constexpr int VersionOffset = 16;
    static constexpr int KindOffset = 20;
    static constexpr int CidOffset = 21;
    static constexpr int MidOffset = 22;
    static constexpr int NameOffset = 87;
    static constexpr int NameSize = 64;
    static constexpr uint8_t KindMouse = 210;
    static constexpr uint8_t KindReceiver = 211;
    // No device's flash holds more; a larger file is no image and is never read whole.
    static constexpr qint64 MaxImageSize = 4 * 1024 * 1024;

    bool hasMagic = false;
    uint32_t length = Size; // bytes of the whole image, as declared
    uint8_t targetClass = 0;
    uint32_t version = 0;
    uint8_t kind = 0;
    uint8_t cid = 0;
    uint8_t mid = 0;
    QByteArray name;

    // The one reader of the header. False for a null pointer, a buffer shorter than the header, or a
    // kind other than 210 and 211.
    bool parse(const uint8_t* image, qint64 bufferLength);
    uint16_t version16() const { return uint16_t(version > 0xFFFF ? 0xFFFF : version); }
    bool fitsReceiverClass(int receiverClass) const;
};

} // namespace hidusb
