#include "platform/hidusb/SimDevice.h"

namespace hidusb {

uint8_t SimDevice::typeByte(DeviceKind kind)
{
    switch (kind) {
    case DeviceKind::Receiver1K:
        return ids::Type1K;
    case DeviceKind::Receiver2K:
        return ids::Type2K;
    case DeviceKind::Receiver4K:
        return ids::Type4K;
    case DeviceKind::Receiver8K:
        return ids::Type8K;
    case DeviceKind::CabledMouse:
        return ids::TypeCabled;
    case DeviceKind::Screen:
        break;
    }
    return 0;
}

int SimDevice::receiverClass(DeviceKind kind)
{
    switch (kind) {
    case DeviceKind::Receiver1K:
        return 1;
    case DeviceKind::Receiver2K:
        return 2;
    case DeviceKind::Receiver4K:
        return 4;
    case DeviceKind::Receiver8K:
        return 8;
    default:
        return 0;
    }
}

uint16_t SimDevice::defaultPid(DeviceKind kind)
{
    switch (kind) {
    case DeviceKind::Receiver1K:
        return ids::Receiver1KPid;
    case DeviceKind::Receiver2K:
        return ids::Receiver2KPid;
    case DeviceKind::Receiver4K:
        return ids::Receiver4KPid;
    case DeviceKind::Receiver8K:
        return ids::Receiver8KPid;
    case DeviceKind::CabledMouse:
        return ids::CabledPid;
    case DeviceKind::Screen:
        return ids::ScreenPid;
    }
    return 0;
}

} // namespace hidusb
