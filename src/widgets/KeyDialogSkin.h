#pragma once

#include <QString>

// Style rules that the key-capture, fire-key and delay dialogs add to the message-dialog skin
// (widgets/MessageDialogSkin.h).

// An input field ("QLineEdit" or "QSpinBox"): LinEditColor text on the controls' tone, framed in the
// accent colour, so the field reads as one on the dark background.
QString KeyFieldStyle(const QString& widgetClass);

// Check boxes: LabelColor text, CheckBox.png and CheckBoxCheck.png from `pictureDir` as the indicator.
QString KeyCheckBoxStyle(const QString& pictureDir);

// A frame that stretches BackGround.png from `pictureDir` over its whole size, for dialogs larger than
// the picture.
QString StretchedFrameStyle(const QString& frameName, const QString& pictureDir);
