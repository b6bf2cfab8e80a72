#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// What the program asks of the desktop: starting with the session, the system's mouse settings and the
// default web browser.
namespace desktop {

// $XDG_CONFIG_HOME/autostart/<executable>.desktop
QString autostartFile(const QString& executable);
// Writes the autostart entry that starts `program` (an absolute path); false when it cannot be written, any
// earlier entry then left as it was.
bool enableAutostart(const QString& executable, const QString& program);
// Removes the entry; true when no entry is left.
bool disableAutostart(const QString& executable);

// The first mouse-settings tool of the desktop found on PATH, as program and arguments; empty when none.
QStringList mouseSettingsCommand();
// Starts that tool without a shell; false when there is none or it did not start.
bool openMouseSettings();

// Opens an http or https address with the default handler; any other address is refused.
bool openWebAddress(const QString& address);

} // namespace desktop
} // namespace platform
