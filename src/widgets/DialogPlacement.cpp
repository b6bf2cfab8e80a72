/*
 * Centres a dialog over its opener in global coordinates.
 */
#include "widgets/DialogPlacement.h"

#include <QWidget>

void MoveOverOpener(QWidget* dialog, const QWidget* opener, const QPoint& shift)
{
    if (!dialog || !opener)
        return;
    const QPoint origin = opener->mapToGlobal(QPoint(0, 0));
    // For example, an opener at x 100 and 400 wide with a dialog 301 wide gives 100 + 99/2 = 149.
    // A dialog wider than its opener starts left of it.
    const int x = origin.x() + (opener->width() - dialog->width()) / 2;
    const int y = origin.y() + (opener->height() - dialog->height()) / 2;
    dialog->move(QPoint(x, y) + shift);
}
