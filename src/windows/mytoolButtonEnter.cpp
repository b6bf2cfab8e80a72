#include "windows/mytoolButtonEnter.h"

#include "windows/DeviceChoiceTiles.h"

mytoolButtonEnter::mytoolButtonEnter(QWidget* parent) : QToolButton(parent) {}

mytoolButtonEnter::~mytoolButtonEnter() = default;

void mytoolButtonEnter::enterEvent(QEvent* event)
{
    Q_UNUSED(event);
    // The mouse may have woken up or gone to sleep since the tiles were built.
    RefreshDeviceEntry(TileNumberOf(objectName()));
}

void mytoolButtonEnter::leaveEvent(QEvent* event)
{
    Q_UNUSED(event);
}
