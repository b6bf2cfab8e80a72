/*
 * Builds button style sheets by joining fixed text with picture urls, each path passed through
 * StyleUrl so that odd folder names still parse. The short overload derives three file names from
 * one base and forwards them.
 */
#include "widgets/PictureButtonStyle.h"
#include "widgets/StyleUrl.h"

QString PictureButtonStyle(const QString& pictureDir, const QString& normal, const QString& hover, const QString& last,
                           const QString& lastState)
{
    return QStringLiteral("QToolButton{border:0px;background-image: ") + StyleUrl(pictureDir + normal) +
           QStringLiteral(";background-position:center;background-repeat:no-repeat;}QToolButton:hover{"
                          "background-image: ") +
           StyleUrl(pictureDir + hover) + QStringLiteral(";}QToolButton:") + lastState +
           QStringLiteral("{background-image: ") + StyleUrl(pictureDir + last) + QStringLiteral(";}");
}

QString PictureButtonStyle(const QString& pictureDir, const QString& base)
{
    // With base "Play": Play.png at rest, PlayHover.png on hover and PlayClick.png while pressed,
    // because lastState keeps its "pressed" default.
    return PictureButtonStyle(pictureDir, base + QStringLiteral(".png"), base + QStringLiteral("Hover.png"),
                              base + QStringLiteral("Click.png"));
}
