#pragma once

#include <QString>

class QComboBox;

// Gives a drop-down list its background picture the first time the list opens. Named in the box's own
// sheet, the picture would be decoded as soon as the box is styled, for every list of every page, most
// of which are never opened. The box's sheet keeps every other rule of its list.
void SetListBackgroundOnOpen(QComboBox* combo, const QString& picture);
