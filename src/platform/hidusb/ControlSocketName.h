#pragma once

// Where the simulated bus of a running program listens, shared with tools/mousesim-ctl (Qt Core only).

#include <QFile>
#include <QString>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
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

// Fills addr for a path or an abstract name ("@name"); returns the address length, 0 if too long.
inline socklen_t controlSocketAddress(const QString& path, sockaddr_un* addr)
{
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    const bool abstract = path.startsWith(QLatin1Char('@'));
    const QByteArray name = abstract ? path.mid(1).toUtf8() : QFile::encodeName(path);
    const size_t offset = abstract ? 1 : 0;
    if (size_t(name.size()) + offset + 1 > sizeof addr->sun_path)
        return 0;
    std::memcpy(addr->sun_path + offset, name.constData(), size_t(name.size()));
    return socklen_t(offsetof(sockaddr_un, sun_path) + offset + size_t(name.size()) + (abstract ? 0 : 1));
}

} // namespace hidusb
