#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Checks the pictures a window's style sheets name: every url(...) in the sheets of `root` and of every
// widget below it must name a file under the program folder's Picture/ by its exact name (case counts on
// Linux). Returns one "objectName: path" entry per url that does not; `urlCount` receives the number of
// urls seen, so a caller can tell a skinned window from one without pictures.
QStringList MissingSkinPictures(QWidget* root, int* urlCount = nullptr);

namespace skincheck {

// Every url(...) in the style sheets of `root` and the widgets under it: each must name a file that
// exists under the program folder's Picture/. Returns one line per offender; *named counts the urls.
QStringList pictureProblems(QWidget* root, int* named = nullptr);

// The folder the tests save their screenshots to (build/screenshots), created on first use.
QString screenshotFolder();

} // namespace skincheck
