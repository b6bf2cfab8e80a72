#include "widgets/MyButton.h"

#include <QCursor>

MyButton::MyButton(QWidget* parent) : QPushButton(parent) {}

MyButton::~MyButton() = default;

void MyButton::enterEvent(QEvent* event)
{
    Q_UNUSED(event)
    setCursor(QCursor(Qt::PointingHandCursor));
}

void MyButton::leaveEvent(QEvent* event)
{
    Q_UNUSED(event)
    // An explicit arrow, also where the form gave the button a cursor of its own.
    setCursor(QCursor(Qt::ArrowCursor));
}
