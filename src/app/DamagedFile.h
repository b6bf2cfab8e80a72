#pragma once

#include <QString>

#include <functional>

// Says that a file is damaged, once per file and process: on stderr at once, with `reason`, and to the user
// through the notice installed below (none: stderr only). `startedAnew` tells of a file of the per-user
// folder whether its reader could write it anew; false when it could do neither that nor read it, so that
// nothing claims it was. A file of the program folder is named for reinstalling either way. GUI thread.
void SayFileDamaged(const QString& path, const QString& reason, bool startedAnew = true);

// Whether the file lies in the per-user folder: its reader starts it anew, and reinstalling the program
// would not touch it. Anything else belongs to the program folder.
bool IsUserFolderFile(const QString& path);

// How the user is told: the windows install their message here, so that the readers below them can say it.
void SetDamagedFileNotice(std::function<void(const QString& path, bool startedAnew)> notice);
