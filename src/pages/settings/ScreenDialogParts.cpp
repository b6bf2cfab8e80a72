/*
 * Provides the skin, slot group and texts that both screen dialogs share, finding each control by
 * object name. A name the dialog's form lacks is skipped: setStyle and MakeScreenSlotGroup check
 * for null, and SetScreenDialogTexts's casts fail on null. Each form may therefore carry any
 * subset of the names. slotNames lists the four picture slots, and both the skin and the group use
 * it.
 */
#include "pages/settings/ScreenDialogParts.h"

#include "app/LanguageTables.h"
#include "widgets/LightControls.h"
#include "widgets/MessageDialogSkin.h"
#include "widgets/PictureButtonStyle.h"
#include "widgets/StyleUrl.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>

namespace {

template <typename T> T* part(QDialog* dialog, const char* name)
{
    // Null when no descendant of type T has this object name; findChild searches children
    // recursively by default.
    return dialog->findChild<T*>(QLatin1String(name));
}

void setStyle(QDialog* dialog, const char* name, const QString& style)
{
    if (QWidget* w = part<QWidget>(dialog, name))
        w->setStyleSheet(style);
}

// Order A to D fixes the order in which the slots join the group.
const char* const slotNames[] = {"toolButtonA", "toolButtonB", "toolButtonC", "toolButtonD"};

} // namespace

QString ScreenDialogPictureDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/ScreeInfo/");
}

void ApplyScreenDialogSkin(QDialog* dialog, const QString& pictureDir)
{
    const QString label =
        QStringLiteral("QLabel{color: rgb(") + OptionColour(QStringLiteral("LabelColor")) + QStringLiteral(");}");
    const QString buttonColour = OptionColour(QStringLiteral("ButtonColor"));
    setStyle(dialog, "InputPicAFrame",
             QStringLiteral("#InputPicAFrame{border:0px;background-image: ") +
                 StyleUrl(pictureDir + QStringLiteral("Back.png")) +
                 QStringLiteral(";background-position:center;background-repeat:no-repeat;}"));
    for (const char* name : {"label", "label_2", "label_3", "label_4", "label_5", "label_6", "label_7"})
        setStyle(dialog, name, label);
    // A checked slot shows PicHover.png, so the slot the exclusive group selects stands out.
    const QString slot = QStringLiteral("QToolButton{border:0px;color: rgb(") + buttonColour +
                         QStringLiteral(");border-image: ") + StyleUrl(pictureDir + QStringLiteral("Pic.png")) +
                         QStringLiteral(";}QToolButton:checked{border-image: ") +
                         StyleUrl(pictureDir + QStringLiteral("PicHover.png")) + QStringLiteral(";}");
    for (const char* name : slotNames)
        setStyle(dialog, name, slot);
    const QString button = QStringLiteral("QToolButton{border:0px;color: rgb(") + buttonColour +
                           QStringLiteral(");border-image: ") + StyleUrl(pictureDir + QStringLiteral("Button.png")) +
                           QStringLiteral(";}QToolButton:hover{border-image: ") +
                           StyleUrl(pictureDir + QStringLiteral("ButtonHover.png")) + QStringLiteral(";}");
    setStyle(dialog, "Input", button);
    setStyle(dialog, "Output", button);
    // The screen-off switch shows Close.png unchecked and Open.png checked.
    setStyle(dialog, "CheckButton",
             QStringLiteral("QToolButton{color: rgb(255,255,255);border:0px;background-image: ") +
                 StyleUrl(pictureDir + QStringLiteral("Close.png")) +
                 QStringLiteral(";}QToolButton:checked{background-image: ") +
                 StyleUrl(pictureDir + QStringLiteral("Open.png")) + QStringLiteral(";}"));
    setStyle(dialog, "SpeedH", LightSliderStyle(pictureDir + QStringLiteral("Slider.png"), -1));
    setStyle(dialog, "CloseButton",
             PictureButtonStyle(pictureDir, QStringLiteral("CloseButton.png"), QStringLiteral("CloseHover.png"),
                                QStringLiteral("CloseClick.png")));
}

QButtonGroup* MakeScreenSlotGroup(QDialog* dialog)
{
    auto* group = new QButtonGroup(dialog);
    group->setExclusive(true);
    for (const char* name : slotNames)
        if (auto* button = part<QAbstractButton>(dialog, name))
            group->addButton(button);
    return group;
}

void SetScreenDialogTexts(QDialog* dialog, int index)
{
    // position advances for every name, found or not, so the table stays aligned: label 0, label_2
    // 1, label_3 2, Input 3, Output 4.
    int position = 0;
    for (const char* name : {"label", "label_2", "label_3", "Input", "Output"}) {
        QWidget* w = part<QWidget>(dialog, name);
        // Labels and buttons get text; a missing widget or one of any other type only advances the
        // position.
        if (auto* text = qobject_cast<QLabel*>(w))
            text->setText(LanguageTextOr(ScreenInfoTexts, index, position, text->text()));
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->setText(LanguageTextOr(ScreenInfoTexts, index, position, button->text()));
        ++position;
    }
}
