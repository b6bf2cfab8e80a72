/*
 * Returns the bytes of the memory of the profile selected by profile.
 */
#include "platform/hidusb/SimDevice.h"

namespace hidusb {

uint8_t* MouseMemory::current()
{
    return reinterpret_cast<uint8_t*>(profiles[profile].data());
}

} // namespace hidusb
