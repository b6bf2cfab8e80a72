#pragma once

#include <QStringList>

class QWidget;

// Checks the pictures a window's style sheets name: every url(...) in the sheets of `root` and of every
// widget below it must name a file under the program folder's Picture/ by its exact name (case counts on
// Linux). Returns one "objectName: path" entry per url that does not; `urlCount` receives the number of
// urls seen, so a caller can tell a skinned window from one without pictures.
QStringList MissingSkinPictures(QWidget* root, int* urlCount = nullptr);
