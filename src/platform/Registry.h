#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// The current user's registry, kept in $XDG_CONFIG_HOME/<product>/registry.ini. A key is the registry
// path below HKEY_CURRENT_USER with backslashes ("Software\\Arvenna\\Arvenna\\Mouse Drive Test").
// Thread-safe; every write is on disk before the call returns.
namespace registry {

QString path();
QVariant value(const QString& key, const QString& name, const QVariant& fallback = QVariant());
// Both return false, and say so on stderr, when the file could not be written.
bool setValue(const QString& key, const QString& name, const QVariant& value);
bool remove(const QString& key, const QString& name);
bool contains(const QString& key, const QString& name);

// "Software\\<product>\\<product>\\Mouse Drive Test": firmware update state and mouse versions.
QString mouseDriveTestKey();
// "Software\\<product>": the program's own key.
QString productKey();

} // namespace registry
} // namespace platform
