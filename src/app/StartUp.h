#pragma once

#include <QDateTime>
#include <QString>

// The steps of the program's start that run before the windows exist.

// Creates the per-user folder's sub-folders (Log, Device_Info, Exception, usersetting and its page folders).
void CreateUserFolders(const QString& userFolder);

// Creates an empty Macro.ini in the per-user folder when there is none; an existing one is not touched.
void EnsureMacroIni(const QString& userFolder);

// Sets QT_SCALE_FACTOR to width / 1920 (integer division) when the desktop is wider than 1920 pixels;
// otherwise, or when the width is unknown (0), the variable stays as the environment has it.
void ApplyDesktopScaleFactor(int desktopPixelWidth);

// Removes the files of `folder` that are at least 8 days old (691,200 s). Sub-folders, hidden files and
// files dated in the future are kept; failures are ignored.
void RemoveExpiredFiles(const QString& folder);
void RemoveExpiredFiles(const QString& folder, const QDateTime& now);
