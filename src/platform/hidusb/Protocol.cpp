/*
 * Formats a version word for display: 0x0205 gives v2.05 and 0x0C1F gives v12.1F.
 */
#include "platform/hidusb/Protocol.h"

namespace hidusb {

QString versionText(uint32_t version)
{
    return QLatin1Char('v') + QString::number(version >> 8) + QLatin1Char('.') +
           QStringLiteral("%1").arg(version & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace hidusb
