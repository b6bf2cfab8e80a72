#pragma once

#include <QString>

#include <functional>

// Says that a file of the program folder is damaged, once per file and process: on stderr at once, with
// `reason`, and to the user through the notice installed below (none: stderr only). GUI thread.
void SayFileDamaged(const QString& path, const QString& reason);

// How the user is told: the windows install their message here, so that the readers below them can say it.
void SetDamagedFileNotice(std::function<void(const QString& path)> notice);
