#include "widgets/MySlider.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>

MySlider::MySlider(QWidget* parent) : QSlider(parent) {}

MySlider::~MySlider() = default;

void MySlider::mousePressEvent(QMouseEvent* event)
{
    QSlider::mousePressEvent(event);
    if (width() > 0) {
        // The whole width maps to the range, the handle's width aside, whatever the orientation.
        const double ratio = static_cast<double>(event->pos().x()) / static_cast<double>(width());
        const double low = static_cast<double>(minimum());
        const double high = static_cast<double>(maximum());
        // Bounded before the conversion: a press outside the widget (a grabbed mouse) stays in range.
        setValue(static_cast<int>(qBound(low, low + ratio * (high - low), high)));
    }
    if (QWidget* parent = parentWidget()) {
        QEvent moved(static_cast<QEvent::Type>(QEvent::User + 1));
        QCoreApplication::sendEvent(parent, &moved);
    }
}
