#pragma once

#include <QToolButton>

// A device tile: hovering it refreshes that device's entry and pictures.
class mytoolButtonEnter : public QToolButton
{
    Q_OBJECT

  public:
    explicit mytoolButtonEnter(QWidget* parent = nullptr);
    ~mytoolButtonEnter() override;

  protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
};
