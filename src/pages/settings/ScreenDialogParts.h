#pragma once

#include <QString>

class QButtonGroup;
class QDialog;

// What the two screen dialogs share: both forms have the same widget names, only their places differ.

// The program folder + "/Picture/ScreeInfo/".
QString ScreenDialogPictureDir();

// Style sheets of every control, from the ScreeInfo pictures and the Option colours.
void ApplyScreenDialogSkin(QDialog* dialog, const QString& pictureDir);

// An exclusive group, child of `dialog`, of the four picture slots.
QButtonGroup* MakeScreenSlotGroup(QDialog* dialog);

// Caption and button texts of language `index` from the ScreenInfo table.
void SetScreenDialogTexts(QDialog* dialog, int index);
