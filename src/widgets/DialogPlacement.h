#pragma once

#include <QPoint>

class QWidget;

// Moves `dialog` so that it is centred over `opener`: the opener's global top-left corner plus half the
// difference of the widths and of the heights (halves truncated toward zero), plus `shift`.
// Nothing happens without an opener.
void MoveOverOpener(QWidget* dialog, const QWidget* opener, const QPoint& shift = QPoint());
