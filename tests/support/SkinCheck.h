#pragma once

#include <QString>
#include <QStringList>

class QImage;
class QWidget;

namespace skincheck {

// The files the url(...)s of a style sheet name, in order, read as Qt reads them. A url that is not
// quoted comes back as it stands and is also added to *unquoted.
QStringList styleSheetFiles(const QString& styleSheet, QStringList* unquoted = nullptr);

// Every url(...) in the style sheets of `root` and the widgets under it: each must be quoted (as StyleUrl
// writes it) and name a file that exists under the program folder's Picture/. Returns one line per
// offender; *named counts the urls.
QStringList pictureProblems(QWidget* root, int* named = nullptr);

// The largest difference of one colour channel between two pictures of one size (-1 for two sizes):
// a stretched background painted by its skin is compared with the generator's full-size drawing.
int largestDifference(const QImage& a, const QImage& b);

// The folder the tests save their screenshots to (build/screenshots), created on first use.
QString screenshotFolder();

} // namespace skincheck
