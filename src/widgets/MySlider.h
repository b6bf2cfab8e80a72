#pragma once

#include <QSlider>

// A slider that jumps to the pressed position and tells its parent widget with an event of type
// QEvent::User + 1 (1001), delivered after the value has been set.
class MySlider : public QSlider
{
    Q_OBJECT

  public:
    explicit MySlider(QWidget* parent = nullptr);
    ~MySlider() override;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
};
