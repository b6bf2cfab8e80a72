#pragma once

#include <QString>

#include <functional>

// Says that a file is damaged, once per file and process: on stderr at once, with `reason`, and to the user
// through the notice installed below (none: stderr only). GUI thread.
void SayFileDamaged(const QString& path, const QString& reason);

// Whether the file lies in the per-user folder: its reader has started it anew, and reinstalling the program
// would not touch it. Anything else belongs to the program folder.
bool IsUserFolderFile(const QString& path);

// How the user is told: the windows install their message here, so that the readers below them can say it.
void SetDamagedFileNotice(std::function<void(const QString& path)> notice);
