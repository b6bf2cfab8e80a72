#pragma once

#include <QString>

// The style sheet of a borderless QToolButton drawn only by pictures from `pictureDir`, centred and not
// repeated: `normal` at rest, `hover` under the pointer and `last` in the `lastState` pseudo-state
// ("pressed" for a push button, "checked" for a page tab).
QString PictureButtonStyle(const QString& pictureDir, const QString& normal, const QString& hover, const QString& last,
                           const QString& lastState = QStringLiteral("pressed"));

// The usual naming: `base`.png, `base`Hover.png and `base`Click.png while pressed.
QString PictureButtonStyle(const QString& pictureDir, const QString& base);
