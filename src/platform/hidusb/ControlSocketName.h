#pragma once

// Where the simulated bus of a running program listens, shared with tools/mousesim-ctl (Qt Core only).

#include <QString>
#include <unistd.h>

namespace hidusb {

// $XDG_RUNTIME_DIR/mousesim-<product>.sock; without a runtime folder an abstract socket, written
// with a leading '@'.
inline QString controlSocketPathFor(const QString& product)
{
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty())
        return runtime + QStringLiteral("/mousesim-") + product + QStringLiteral(".sock");
    return QStringLiteral("@mousesim-%1-").arg(uint(getuid())) + product;
}

} // namespace hidusb
