#pragma once

// Texts the simulated bus writes: device lines, file names, upgrade logs.

#include <QString>
#include <cstdint>

namespace hidusb {
namespace simtext {

inline QString hex2(uint value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

inline QString hex4(uint value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

inline QString addressText(const uint8_t* address)
{
    return hex2(address[0]) + hex2(address[1]) + hex2(address[2]);
}

inline QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace simtext
} // namespace hidusb
