/*
 * Builds the extra style rules of the key-capture dialogs. Every colour is an Option colour
 * wrapped as rgb() by a local helper, and every picture path goes through StyleUrl.
 */
#include "widgets/KeyDialogSkin.h"

#include "widgets/MessageDialogSkin.h"
#include "widgets/StyleUrl.h"

namespace {

// Only the wrapping is done here; the triple itself comes from OptionColour.
QString rgb(const QString& key)
{
    return QStringLiteral("rgb(") + OptionColour(key) + QLatin1Char(')');
}

} // namespace

QString KeyFieldStyle(const QString& widgetClass)
{
    // The selector is a class name, so for "QSpinBox" the rule styles every spin box under the
    // widget that receives the sheet, not one named field.
    return widgetClass + QStringLiteral("{color: ") + rgb(QStringLiteral("LinEditColor")) +
           QStringLiteral(";background-color: ") + rgb(QStringLiteral("ComboxBackGroundColor")) +
           QStringLiteral(";border: 1px solid ") + rgb(QStringLiteral("LinEditColorSecond")) +
           QStringLiteral(";border-radius: 3px;selection-background-color: ") +
           rgb(QStringLiteral("ComboxSelectColor")) + QStringLiteral(";}");
}

QString KeyCheckBoxStyle(const QString& pictureDir)
{
    return QStringLiteral("QCheckBox{color: ") + rgb(QStringLiteral("LabelColor")) +
           QStringLiteral(";spacing: 4px;}QCheckBox::indicator{width: 14px;height: 14px;}"
                          "QCheckBox::indicator:unchecked{image: ") +
           StyleUrl(pictureDir + QStringLiteral("CheckBox.png")) +
           QStringLiteral(";}QCheckBox::indicator:checked{image: ") +
           StyleUrl(pictureDir + QStringLiteral("CheckBoxCheck.png")) + QStringLiteral(";}");
}

QString StretchedFrameStyle(const QString& frameName, const QString& pictureDir)
{
    // The '#' selector keeps the background on that one frame, so child frames do not repeat the
    // picture.
    return QLatin1Char('#') + frameName + QStringLiteral("{border: 0px;border-image: ") +
           StyleUrl(pictureDir + QStringLiteral("BackGround.png")) + QStringLiteral(";}");
}
