#include "platform/hidusb/FirmwareHeader.h"

#include <cstring>

namespace hidusb {

namespace {
uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
} // namespace

bool FirmwareHeader::parse(const uint8_t* image)
{
    *this = FirmwareHeader();
    if (!image)
        return false;
    kind = image[20];
    if (kind != KindMouse && kind != KindReceiver)
        return false;
    hasMagic = std::memcmp(image, "FWIM", 4) == 0;
    if (hasMagic) {
        const uint32_t total = le32(image + 4);
        length = total >= uint32_t(Size) ? total : uint32_t(Size);
        targetClass = image[8];
    }
    version = le32(image + 16);
    cid = image[21];
    mid = image[22];
    const char* text = reinterpret_cast<const char*>(image + 87);
    name = QByteArray(text, int(strnlen(text, 64)));
    return true;
}

bool FirmwareHeader::fitsReceiverClass(int receiverClass) const
{
    if (kind != KindReceiver)
        return false;
    if (!hasMagic || targetClass == 0)
        return true;
    return targetClass == receiverClass;
}

QString versionText(uint32_t version)
{
    return QLatin1Char('v') + QString::number(version >> 8) + QLatin1Char('.') +
           QStringLiteral("%1").arg(version & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace hidusb
