/*
 * Reads the firmware header fields from a raw image and decides whether a receiver image suits a
 * receiver class.
 */
#include "platform/hidusb/FirmwareHeader.h"

#include <cstring>

namespace hidusb {

namespace {
uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
} // namespace

// Resetting first means a failed parse leaves defaults. Length comes only from a magic header and
// never drops below Size, so a declared 100 becomes 728.
bool FirmwareHeader::parse(const uint8_t* image, qint64 bufferLength)
{
    *this = FirmwareHeader();
    if (!image || bufferLength < Size)
        return false;
    kind = image[KindOffset];
    if (kind != KindMouse && kind != KindReceiver)
        return false;
    hasMagic = std::memcmp(image, "FWIM", 4) == 0;
    if (hasMagic) {
        const uint32_t total = le32(image + LengthOffset);
        length = total >= uint32_t(Size) ? total : uint32_t(Size);
        targetClass = image[ClassOffset];
    }
    version = le32(image + VersionOffset);
    cid = image[CidOffset];
    mid = image[MidOffset];
    const char* text = reinterpret_cast<const char*>(image + NameOffset);
    // strnlen caps the name at 64 bytes when no NUL is found.
    name = QByteArray(text, int(strnlen(text, NameSize)));
    return true;
}

bool FirmwareHeader::fitsReceiverClass(int receiverClass) const
{
    if (kind != KindReceiver)
        return false;
    // An image without magic, or with class 0, fits any receiver class.
    if (!hasMagic || targetClass == 0)
        return true;
    return targetClass == receiverClass;
}

} // namespace hidusb
