#pragma once

#include <QString>

// A program folder beside the build's, from which a test starts itself as a child: the running test program
// (linked, else copied), its own usersetting/Config.ini and driver_sensor.h, the rest of the data shared
// with the build. The program reads its Config.ini from the folder it runs from, so a child started there
// sees the files as the test left them.
namespace programfolder {

bool make(const QString& folder);

QString configPath(const QString& folder);
QString sensorHeaderPath(const QString& folder);
// The copy of the running test program in `folder`.
QString programPath(const QString& folder);

} // namespace programfolder
