/*
 * Builds Qt style sheet strings for the skinned message dialogs and the pages' combo boxes.
 * Pictures are taken from a given folder, and colours from the Option group of Config.ini. Colours
 * are placed inside rgb(...), and picture paths go through StyleUrl. ApplyMessageSkin combines the
 * pieces and sets them on one dialog's label, buttons and frame.
 */
#include "widgets/MessageDialogSkin.h"

#include <QWidget>

#include "app/ConfigIni.h"
#include "widgets/PictureButtonStyle.h"
#include "widgets/StyleUrl.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStringList>

QString WarningDialogPictureDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/WarningDialog/");
}

QString OptionColour(const QString& key)
{
    // A longer list is cut to its first three items; for example, 255,0,0,128 gives "255,0,0".
    const QStringList items = ConfigIni::Instance()->GetList(QStringLiteral("Option"), key);
    return QStringList(items.mid(0, 3)).join(QLatin1Char(','));
}

QString OptionComboStyle(const QString& pictureDir)
{
    const QString text = OptionColour(QStringLiteral("ComboxTextColor"));
    const QString select = OptionColour(QStringLiteral("ComboxSelectColor"));
    const QString back = OptionColour(QStringLiteral("ComboxBackGroundColor"));
    // The list rules are nested under QComboBox, so they reach the popup's view as a descendant of
    // the box. The arrow shows MenuClicked.png while the popup is open.
    return QStringLiteral("QComboBox{border: 1px solid gray; color: rgb(") + text +
           QStringLiteral("); border-image: ") + StyleUrl(pictureDir + QStringLiteral("ComboboxBack.png")) +
           QStringLiteral(";}QComboBox::drop-down:button{border-radius:5px; background:rgb(") + back +
           QStringLiteral(");} QComboBox::down-arrow{image: ") + StyleUrl(pictureDir + QStringLiteral("Menu.png")) +
           QStringLiteral("; right: 8px; }QComboBox::down-arrow:on{ image: ") +
           StyleUrl(pictureDir + QStringLiteral("MenuClicked.png")) +
           QStringLiteral(";}QComboBox QAbstractItemView::item{height:25px;}QComboBox "
                          "QAbstractItemView {outline: 0px solid gray; border: 1px  solid gray;color: rgb(") +
           text + QStringLiteral(");selection-background-color: rgb(") + select + QStringLiteral("); }");
}

QString OptionComboPopupStyle()
{
    const QString select = OptionColour(QStringLiteral("ComboxSelectColor"));
    // Selected and hovered rows share the same select colour, so hovering looks the same as
    // selecting.
    return QStringLiteral("QListView::item:selected{background-color: rgb(") + select +
           QStringLiteral(");}QListView::item:hover{background-color: rgb(") + select + QStringLiteral(");}");
}

QString MessageLabelStyle(const QString& labelColour)
{
    return QStringLiteral("QLabel{color: rgb(") + labelColour + QStringLiteral(";);}");
}

void SetMessageMargins(QLabel* label)
{
    label->setContentsMargins(12, 0, 12, 0);
}

QString MessageButtonStyle(const QString& pictureDir, const QString& buttonColour, const QString& picture)
{
    // For example, picture "Confirm" in folder D gives D + "Confirm.png" at rest and D +
    // "ConfirmClick.png" while the button is pressed.
    return QStringLiteral("QToolButton{border:0px;background-position:center;background-repeat:no-repeat;color: rgb(") +
           buttonColour + QStringLiteral(";);border-image: ") +
           StyleUrl(pictureDir + picture + QStringLiteral(".png")) +
           QStringLiteral(";}QToolButton:pressed{border-image: ") +
           StyleUrl(pictureDir + picture + QStringLiteral("Click.png")) + QStringLiteral("; }");
}

QString MessageCloseStyle(const QString& pictureDir)
{
    return PictureButtonStyle(pictureDir, QStringLiteral("Close"));
}

QString MessageFrameStyle(const QString& frameName, const QString& pictureDir)
{
    // Selecting by object name gives the background only to the frame itself; a type selector
    // would also match the child widgets of that type.
    return QLatin1Char('#') + frameName +
           QStringLiteral("{border:0px;background-position:center;background-repeat:no-repeat;background-image: ") +
           StyleUrl(pictureDir + QStringLiteral("BackGround.png")) + QStringLiteral(";}");
}

QString UpgradeBarStyle()
{
    return QStringLiteral(
        "QProgressBar{border:2px solid grey;border-radius:5px;background: transparent;color: rgb(255, "
        "255, 255);text-align:center;}QProgressBar::chunk{background-color: rgb(80, 240, 0);"
        "width:20px;}");
}

Qt::WindowFlags FramelessDialogFlags()
{
    return Qt::Dialog | Qt::FramelessWindowHint;
}

void ApplyMessageSkin(const QString& pictureDir, QLabel* label, QWidget* closeButton, QWidget* frame,
                      const QList<QWidget*>& textButtons, const QString& buttonPicture)
{
    // The colours are looked up in Config.ini on every call; nothing is cached between dialogs.
    label->setStyleSheet(MessageLabelStyle(OptionColour(QStringLiteral("LabelColor"))));
    SetMessageMargins(label);
    const QString buttonColour = OptionColour(QStringLiteral("ButtonColor"));
    // An empty textButtons list styles no text buttons; every button in the list gets the same
    // picture and colour.
    for (QWidget* button : textButtons)
        button->setStyleSheet(MessageButtonStyle(pictureDir, buttonColour, buttonPicture));
    closeButton->setStyleSheet(MessageCloseStyle(pictureDir));
    // The selector is built from the frame's own object name, so a frame without a name gets a
    // rule that matches nothing.
    frame->setStyleSheet(MessageFrameStyle(frame->objectName(), pictureDir));
}
