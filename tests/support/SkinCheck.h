#pragma once

#include <QString>
#include <QStringList>

class QImage;
class QWidget;

namespace skincheck {

// Every url(...) in the style sheets of `root` and the widgets under it: each must name a file that
// exists under the program folder's Picture/. Returns one line per offender; *named counts the urls.
QStringList pictureProblems(QWidget* root, int* named = nullptr);

// The largest difference of one colour channel between two pictures of one size (-1 for two sizes):
// a stretched background painted by its skin is compared with the generator's full-size drawing.
int largestDifference(const QImage& a, const QImage& b);

// The folder the tests save their screenshots to (build/screenshots), created on first use.
QString screenshotFolder();

} // namespace skincheck
