#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Scales the fonts of a widget tree by `factor` (96 / the screen's logical DPI): the widget first, then its
// child widgets in creation order. Widgets named in `exempt` keep their font; a widget named "NoApear"
// also gives its font to the tooltips. Fonts sized in pixels are left as they are.
void ScaleFonts(QWidget* widget, double factor, const QStringList& exempt = {QStringLiteral("Receive_2")});

// 96 divided by the given logical DPI, in single precision (1 at 96 DPI, 0.8 at 120 DPI).
double FontScaleFactor(double logicalDpi);

// The factor for the primary screen; needs the application object.
double ScreenFontScaleFactor();
