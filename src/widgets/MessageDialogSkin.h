#pragma once

#include <QList>
#include <QString>
#include <Qt>

class QLabel;
class QWidget;

// Style sheet pieces shared by the small message dialogs (the message dialogs and the already-running
// dialog): they all draw the same skin from the program folder's Picture/WarningDialog pictures and the
// text colours of Config.ini's Option group.

// The program folder + "/Picture/WarningDialog/".
QString WarningDialogPictureDir();

// Items 0, 1 and 2 of the Config.ini Option colour list `key`, joined by ",". A shorter list gives only
// the items it has (an empty text for a missing key), so a bad entry never reads past the list.
QString OptionColour(const QString& key);

// The skinned drop-down list of the pages (box, arrow and list in the option colours), and the style
// of its popup's highlighted row.
QString OptionComboStyle(const QString& pictureDir);
QString OptionComboPopupStyle();

// "QLabel{color: rgb(L;);}"
QString MessageLabelStyle(const QString& labelColour);

// The message label spans the whole dialog; side margins keep wrapped text off the window's edges.
void SetMessageMargins(QLabel* label);

// The text buttons: `picture`.png at rest and `picture`Click.png pressed, stretched under the text.
QString MessageButtonStyle(const QString& pictureDir, const QString& buttonColour,
                           const QString& picture = QStringLiteral("Confirm"));

// The close button in the top-right corner: Close.png, CloseHover.png, CloseClick.png.
QString MessageCloseStyle(const QString& pictureDir);

// The frame that carries the background picture, selected by its object name.
QString MessageFrameStyle(const QString& frameName, const QString& pictureDir);

// The whole skin of one message dialog: its label, text buttons, close button and the frame that
// carries the background picture (selected by the frame's object name).
void ApplyMessageSkin(const QString& pictureDir, QLabel* label, QWidget* closeButton, QWidget* frame,
                      const QList<QWidget*>& textButtons = {},
                      const QString& buttonPicture = QStringLiteral("Confirm"));

// The firmware progress bars: a grey rounded frame, a green chunk, white centred text.
QString UpgradeBarStyle();

// Flags of the parentless frameless dialogs. A normal dialog window rather than one that bypasses the
// window manager, so that it takes keyboard focus (Return, Esc) on X11.
Qt::WindowFlags FramelessDialogFlags();
