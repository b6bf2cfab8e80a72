#pragma once

#include <QString>

namespace platform {

// The product the running executable was built as; names the per-user folder, the registry file,
// the single-instance lock and the simulator's control socket. Set once by main() before anything else.
void setProductName(const QString& name);
QString productName();

// The per-user folder: $XDG_DATA_HOME/<product> (default ~/.local/share/<product>), without a trailing slash.
QString userFolder();

// $XDG_CONFIG_HOME (default ~/.config), without a trailing slash.
QString configHome();

} // namespace platform
